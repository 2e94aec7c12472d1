// Turning typed addresses into rule hosts, IDNA ASCII forms, and matching visited hosts.
#include <gtest/gtest.h>

#include "rules/LimitsLogic.h"

namespace {

using namespace LimitsLogic;

TEST(SiteHosts, NormalizeTypedHosts) {
    const std::pair<const char*, const char*> cases[] = {
        {"  HTTPS://WWW.WWW.Shop.Example/Path?q=1 \n", "www.shop.example"},
        {"https://www.shop.example/", "shop.example"},
        {"shop.example.", "shop.example"},
        {"shop.example:8080", "shop.example"},  // first read as scheme "shop.example"
        {"Shop.Example/some/path", "shop.example"},
        {"http://user@news.shop.example:81/x", "news.shop.example"},
        {"\twww.Shop.Example.\r\n", "shop.example"},
        {"https://BÜCHER.example/", "xn--bcher-kva.example"},
        {"bücher.example", "xn--bcher-kva.example"},
        {"mailto:someone", "mailto:someone"},  // a URL without a host, and no host after https://
        {"shop example", "shop example"},      // no URL with a host either way: kept as typed
        {"", ""},
    };
    for (const auto& [typed, host] : cases) EXPECT_EQ(normalizeHost(typed), host) << typed;
}

TEST(SiteHosts, AsciiHostsInTheirIdnaForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"shop.example", "shop.example"},
        {"SHOP.Example", "SHOP.Example"},  // all ASCII: unchanged, not even lower-cased
        {"bücher.example", "xn--bcher-kva.example"},
        {"BÜCHER.EXAMPLE", "xn--bcher-kva.example"},
        {"日本.example", "xn--wgv71a.example"},
        {"a b.exämple", "a b.exämple"},  // no host to read: unchanged
    };
    for (const auto& [host, ascii] : cases) {
        EXPECT_EQ(asciiHost(host), ascii) << host;
        EXPECT_EQ(idnaHost(host), ascii) << host;
    }
}

TEST(SiteHosts, HostMatching) {
    struct Case {
        const char* host;
        const char* rule;
        bool matches;
    };
    const Case cases[] = {
        {"news.shop.example", "shop.example", true},
        {"shop.example", "shop.example", true},
        {"myshop.example", "shop.example", false},
        {"mail.shop.co.example", "shop", true},
        {"shop.example", "example", true},  // a top-level rule
        {"localhost", "local", false},
        {".Shop.EXAMPLE.", "shop.example", true},
        {"shop.example", "...", false},
        {"", "shop", false},
        {"shop", "shop", true},
        {"shop.example", "shop.", true},  // the rule's dots are trimmed first
        {"example.shop", "shop", true},   // under a top-level rule
        {"shopping.example", "shop", false},
        {"a..shop..example", "shop", true},
        {"bücher.example", "xn--bcher-kva.example", true},
        {"www.xn--bcher-kva.example", "BÜCHER.example", true},
        {"shop.example", "hop.example", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostMatches(c.host, c.rule), c.matches) << c.host << " / " << c.rule;
    }
}

}  // namespace
