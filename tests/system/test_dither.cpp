/*
 * Feeds a table of simulated framebuffer services through the Dither and Uniformity switches and
 * checks what they report and what they write. Each row loads its services into the shared host
 * state, compares the four getters, then turns both switches off and compares the properties left
 * in the registry. The getters must be asked before the setters run, because the setters change
 * the very values being read. The rows differ in class, in the external flag, in value types and
 * in whether the lookup works.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/State.h"
#include "support/HostFixture.h"
#include "system/Dither.h"

namespace {

using host::Json;

class DitherTest : public mirltest::HostFixture {};

TEST_F(DitherTest, ServicesTable) {
    struct Case {
        const char* name;
        const char* framebuffers;  // the registry's services
        // Makes the registry lookup fail although services are listed; the row then expects
        // nothing supported and every property left untouched.
        bool lookupFails;
        bool ditherSupported;
        // std::nullopt means no service gave a readable boolean, which is distinct from a readable
        // false. With one service on and one off the answer is true, so one dithering service is
        // enough.
        std::optional<bool> ditherOn;
        bool uniformitySupported;
        // Follows the same three states, but only services not marked external with a boolean true
        // count, and support needs the property to be present already.
        std::optional<bool> uniformityOn;
        const char* afterOff;  // every service's properties after both switches are turned off
    };
    // clang-format off
    const Case cases[] = {
        {"two services, one dithering",
         R"([{"id": 1, "class": "IOMobileFramebufferAP", "properties": {"enableDither": true}},
             {"id": 2, "class": "IOMobileFramebufferAP", "properties": {"enableDither": false}}])",
         false, true, true, false, std::nullopt,
         R"([{"enableDither": false}, {"enableDither": false}])"},
        {"all off",
         R"([{"id": 1, "class": "IOMobileFramebufferAP",
              "properties": {"enableDither": false, "uniformity2D": false}},
             {"id": 2, "class": "IOMobileFramebufferAP",
              "properties": {"enableDither": false, "uniformity2D": false}}])",
         false, true, false, true, false,
         R"([{"enableDither": false, "uniformity2D": false},
             {"enableDither": false, "uniformity2D": false}])"},
        // Unreadable values are skipped, but writes still land (dithering even where absent).
        {"numbers are unreadable, still written",
         R"([{"id": 1, "class": "IOMobileFramebufferAP",
              "properties": {"enableDither": 1, "uniformity2D": 1}},
             {"id": 2, "class": "IOMobileFramebufferAP", "properties": {}}])",
         false, true, std::nullopt, true, std::nullopt,
         R"([{"enableDither": false, "uniformity2D": false}, {"enableDither": false}])"},
        {"external true is never touched for uniformity",
         R"([{"id": 1, "class": "IOMobileFramebufferAP",
              "properties": {"external": true, "uniformity2D": true}}])",
         false, true, std::nullopt, false, std::nullopt,
         R"([{"external": true, "uniformity2D": true, "enableDither": false}])"},
        {"external as a string counts as internal",
         R"([{"id": 1, "class": "IOMobileFramebufferAP",
              "properties": {"external": "external", "uniformity2D": true}},
             {"id": 2, "class": "IOMobileFramebufferAP",
              "properties": {"external": false, "uniformity2D": false}}])",
         false, true, std::nullopt, true, true,
         R"([{"external": "external", "uniformity2D": false, "enableDither": false},
             {"external": false, "uniformity2D": false, "enableDither": false}])"},
        {"no service of that class",
         R"([{"id": 1, "class": "AppleCLCD2", "properties": {"enableDither": true, "uniformity2D": true}}])",
         false, false, std::nullopt, false, std::nullopt,
         R"([{"enableDither": true, "uniformity2D": true}])"},
        {"no service at all", "[]", false, false, std::nullopt, false, std::nullopt, "[]"},
        {"lookup fails",
         R"([{"id": 1, "class": "IOMobileFramebufferAP",
              "properties": {"enableDither": true, "uniformity2D": true}}])",
         true, false, std::nullopt, false, std::nullopt,
         R"([{"enableDither": true, "uniformity2D": true}])"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Clears what the previous row's setters and lookup flag left behind, so rows don't depend
        // on their order.
        host::reset();
        host::set("framebuffers", Json::parse(c.framebuffers));
        host::set("registryLookupFails", c.lookupFails);

        EXPECT_EQ(Dither::isSupported(), c.ditherSupported) << c.name;
        EXPECT_EQ(Dither::isEnabled(), c.ditherOn) << c.name;
        EXPECT_EQ(Uniformity::isSupported(), c.uniformitySupported) << c.name;
        EXPECT_EQ(Uniformity::isEnabled(), c.uniformityOn) << c.name;

        Dither::setEnabled(false);
        Uniformity::setEnabled(false);
        // Must start as an array: the row without services adds nothing and still has to equal [].
        Json properties = Json::array();
        // Read after both setters, so the copy holds their writes. The order of services is kept,
        // which lets afterOff be compared position by position.
        const Json services = *host::get("framebuffers");
        for (const auto& service : services) {
            properties.push_back(service["properties"]);
        }
        EXPECT_EQ(properties, Json::parse(c.afterOff)) << c.name;
    }
}

}  // namespace
