/*
 * Answers questions about limits purely from the values passed in; the lookup tables are the only
 * lasting data, and they never change once built. The tightening check walks the current rules and
 * looks for a match for each in the proposed ones, relying on the same window and reset-period
 * helpers that other callers use. Both address lookups end in one stack-based search, and host
 * matching brings both of its sides to one ASCII form before comparing. No function depends on an
 * earlier call, so they can be used in any order.
 */
#include "rules/LimitsLogic.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/NumberText.h"

namespace LimitsLogic {

namespace {

// The length of a day, and also the shortest reset period and the one used when none is set.
constexpr std::int64_t minutesPerDay = 1440;
// Stands for "no reset" in comparisons only, where it ranks above every real period. Don't do
// arithmetic with it: adding to it would overflow.
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

std::int64_t periodOrNever(std::optional<std::int64_t> resetMinutes) {
    return effectiveReset(resetMinutes).value_or(never);
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// ---- Minute windows and reset periods

bool inWindow(std::int64_t from, std::int64_t to, std::int64_t minute) {
    // With 1320 to 420 (22:00 to 7:00) the second test applies: 1380 passes as >= 1320, 60 passes
    // as < 420, and 720 passes neither. Equal ends reach the last return, so they mean an empty
    // window, not a whole day.
    if (from < to) return from <= minute && minute < to;
    if (from > to) return minute >= from || minute < to;
    return false;
}

bool windowCovers(std::int64_t outerFrom, std::int64_t outerTo, std::int64_t innerFrom,
                  std::int64_t innerTo) {
    // Trying each minute avoids separate cases for windows that wrap past midnight, at a fixed
    // cost of 1440 steps. Outer 1320 to 420 covers inner 1380 to 360, but not inner 1260 to 360,
    // which fails at minute 1260. An empty inner window is covered by anything.
    for (std::int64_t m = 0; m < minutesPerDay; ++m) {
        if (inWindow(innerFrom, innerTo, m) && !inWindow(outerFrom, outerTo, m)) return false;
    }
    return true;
}

std::optional<std::int64_t> effectiveReset(std::optional<std::int64_t> resetMinutes) {
    if (!resetMinutes) return minutesPerDay;
    if (*resetMinutes == 0) return std::nullopt;
    // A stored 60 acts as 1440, so two settings below a day count as the same period.
    return std::max(*resetMinutes, minutesPerDay);
}

bool resetNoShorter(std::optional<std::int64_t> newResetMinutes,
                    std::optional<std::int64_t> oldResetMinutes) {
    // Both sides are normalised first, so absent, 60 and 1440 are all equal here. Going from 10080
    // to 0 (never) passes; going from 0 to 10080 does not.
    return periodOrNever(newResetMinutes) >= periodOrNever(oldResetMinutes);
}

// ---- Tightening check

namespace {

// Rules are paired by id, and if the proposed list repeats an id only its first entry is looked
// at. A rule that has vanished counts as loosened, whatever it contained.
bool keepsAppRule(const AppRule& o, const std::vector<AppRule>& proposed) {
    auto n = std::find_if(proposed.begin(), proposed.end(),
                          [&](const AppRule& r) { return r.id == o.id; });
    if (n == proposed.end()) return false;
    if (o.blockAlways && !n->blockAlways) return false;
    if (o.blockInFocus && !n->blockInFocus) return false;
    if (o.blockInWindDown && !n->blockInWindDown) return false;
    // The presence test must come before the dereference. Lowering 30 to 20 passes; raising it to
    // 45 or removing the limit fails.
    if (o.dailyMinutes && (!n->dailyMinutes || *n->dailyMinutes > *o.dailyMinutes)) return false;
    // The old window binds only when both ends are set; the new one must then have both ends and
    // may be wider, but may not miss a minute.
    if (o.blockFrom && o.blockTo) {
        if (!n->blockFrom || !n->blockTo) return false;
        if (!windowCovers(*n->blockFrom, *n->blockTo, *o.blockFrom, *o.blockTo)) return false;
    }
    return true;
}

// Hosts are compared as exact text, without hostMatches, so replacing a rule for "m.example.com"
// with one for "example.com" counts as dropping the first.
bool keepsSiteRule(const SiteRule& o, const std::vector<SiteRule>& proposed) {
    auto n = std::find_if(proposed.begin(), proposed.end(),
                          [&](const SiteRule& r) { return r.host == o.host; });
    if (n == proposed.end()) return false;
    if (o.blockAlways && !n->blockAlways) return false;
    if (o.blockInFocus && !n->blockInFocus) return false;
    if (o.blockInWindDown && !n->blockInWindDown) return false;
    return true;
}

// The new settings come first, the old ones second; swapping them would reverse the verdict. While
// the old wind-down is off, any change to it is accepted.
bool keepsWindDown(const WindDown& n, const WindDown& o) {
    if (!o.enabled || n == o) return true;
    if (!n.enabled) return false;
    // Modes have no order of strictness here, so any change of mode counts as loosening.
    if (n.mode != o.mode) return false;
    if (n.brightness > o.brightness) return false;
    if (!windowCovers(n.start, n.end, o.start, o.end)) return false;
    if (o.dnd && !n.dnd) return false;
    if (o.grayscale && !n.grayscale) return false;
    if (o.onlyAllowed && !n.onlyAllowed) return false;
    // The allowed list may shrink but not gain an id. Comparing through a set makes order and
    // duplicates irrelevant, and the check applies even when onlyAllowed was off.
    const std::set<std::string> oldAllowed(o.allowed.begin(), o.allowed.end());
    return std::all_of(n.allowed.begin(), n.allowed.end(),
                       [&](const std::string& id) { return oldAllowed.count(id) != 0; });
}

}  // namespace

// Only what the current rules contain is checked, so added app and site rules never cause a
// refusal. Unchanged limits pass too: the test is "no looser", not "stricter". A new field in
// Rules that limits something needs its own line here, or it could be loosened unnoticed.
bool isTightening(const Rules& proposed, const Rules& current) {
    for (const AppRule& o : current.apps) {
        if (!keepsAppRule(o, proposed.apps)) return false;
    }
    for (const SiteRule& o : current.sites) {
        if (!keepsSiteRule(o, proposed.sites)) return false;
    }
    if (!keepsWindDown(proposed.windDown, current.windDown)) return false;
    if (current.lockSystemTools && !proposed.lockSystemTools) return false;
    if (current.blockOtherBrowsers && !proposed.blockOtherBrowsers) return false;
    if (current.keepAlive && !proposed.keepAlive) return false;
    // Directions differ from here on: the unlock delay and reset period may only grow, while the
    // two grace values may only shrink.
    if (proposed.unlockDelayMinutes < current.unlockDelayMinutes) return false;
    if (!resetNoShorter(proposed.resetMinutes, current.resetMinutes)) return false;
    if (proposed.graceMinutes > current.graceMinutes) return false;
    if (proposed.gracePerDay > current.gracePerDay) return false;
    // Without a current paper lock, the proposal may add one or not. With one, it must stay, and
    // its grayMin may fall by no more than the rounding tolerance: from 0.5, 0.49995 passes and
    // 0.49 fails.
    if (current.paperLock) {
        if (!proposed.paperLock) return false;
        // Written as a positive test so that a NaN on either side fails.
        if (!(proposed.paperLock->grayMin >= current.paperLock->grayMin - 0.0001)) return false;
    }
    return true;
}

// ---- Tables

const std::set<std::string, std::less<>>& alwaysAllowedBundleIDs() {
    // As in the other tables, the set is built on the first call and shared by reference
    // afterwards. std::less<> lets count() take a string_view without building a std::string.
    static const std::set<std::string, std::less<>> set = {
        "com.apple.finder", "com.apple.systempreferences", "com.apple.loginwindow",
        "app.mirl.Home"};
    return set;
}

const std::set<std::string, std::less<>>& alwaysAllowedNames() {
    static const std::set<std::string, std::less<>> set = {"Finder.app", "System Settings.app",
                                                           "Mirl.app", "loginwindow.app"};
    return set;
}

const std::set<std::string, std::less<>>& systemToolNames() {
    static const std::set<std::string, std::less<>> set = {
        "Terminal.app",        "iTerm.app",     "Activity Monitor.app", "Keychain Access.app",
        "Script Editor.app",   "Automator.app", "Console.app",          "Shortcuts.app",
        "Script Debugger.app", "Warp.app",      "Ghostty.app",          "kitty.app",
        "Alacritty.app",       "Hyper.app",     "WezTerm.app",
    };
    return set;
}

const std::set<std::string, std::less<>>& systemToolBundleIDs() {
    static const std::set<std::string, std::less<>> set = {
        "com.apple.Terminal",
        "com.googlecode.iterm2",
        "com.apple.ActivityMonitor",
        "com.apple.keychainaccess",
        "com.apple.ScriptEditor2",
        "com.apple.Automator",
        "com.apple.Console",
        "com.apple.shortcuts",
        "com.latenightsw.ScriptDebugger8",
        "dev.warp.Warp-Stable",
        "dev.warp.Warp",
        "org.alacritty",
        "io.alacritty",
        "co.zeit.hyper",
        "com.mitchellh.ghostty",
        "net.kovidgoyal.kitty",
        "com.github.wez.wezterm",
    };
    return set;
}

const std::set<std::string, std::less<>>& otherBrowserBundleIDs() {
    // Lookups match whole identifiers, so the entry "com.vivaldi.Vivaldi" does not cover
    // "com.vivaldi.Vivaldi.snapshot"; each release channel needs an entry of its own.
    static const std::set<std::string, std::less<>> set = {
        "org.mozilla.firefox",
        "org.mozilla.firefoxdeveloperedition",
        "org.mozilla.nightly",
        "org.mozilla.librewolf",
        "net.waterfox.waterfox",
        "com.operasoftware.Opera",
        "com.operasoftware.OperaGX",
        "com.operasoftware.OperaAir",
        "com.vivaldi.Vivaldi",
        "org.chromium.Chromium",
        "app.zen-browser.zen",
        "org.torproject.torbrowser",
        "com.kagi.kagimacOS",
        "com.duckduckgo.macos.browser",
        "com.openai.atlas",
        "com.google.Chrome.canary",
        "com.google.Chrome.beta",
        "com.google.Chrome.dev",
        "com.google.chrome.for.testing",
        "com.brave.Browser.beta",
        "com.brave.Browser.nightly",
        "com.microsoft.edgemac.Beta",
        "com.microsoft.edgemac.Dev",
        "com.microsoft.edgemac.Canary",
        "company.thebrowser.dia",
        "com.apple.SafariTechnologyPreview",
        "com.sigmaos.sigmaos.macos",
        "com.naver.Whale",
        "ru.yandex.desktop.yandex-browser",
        "com.pushplaylabs.sidekick",
        "com.ghostery.dawn",
        "com.mullvad.mullvadbrowser",
        "com.kagi.kagimacOS.RC",
        "net.imput.helium",
        "ai.perplexity.comet",
        "org.chromium.Thorium",
        "one.ablaze.floorp",
        "com.electron.min",
        "com.vivaldi.Vivaldi.snapshot",
        "com.operasoftware.OperaNext",
        "org.mozilla.firefox.esr",
    };
    return set;
}

// ---- Decisions

bool isAlwaysAllowed(std::string_view id, std::string_view name,
                     std::optional<std::string_view> bundleID) {
    if (id == "builtin:settings") return true;
    // A known bundle identifier settles the question alone: an application named "Finder.app" with
    // an identifier outside the table is not exempt. The name counts only when there is no
    // identifier.
    if (bundleID) return alwaysAllowedBundleIDs().count(*bundleID) != 0;
    if (alwaysAllowedNames().count(name) == 0) return false;
    // A copy of a system application's name elsewhere on disk is not the system's own.
    if (startsWith(id, "mac:")) return startsWith(id, "mac:/System/");
    return true;
}

bool isSystemTool(std::string_view name, std::optional<std::string_view> bundleID) {
    // Either the name or the identifier is enough here, so a renamed tool is still recognised by
    // its identifier.
    if (systemToolNames().count(name) != 0) return true;
    if (!bundleID) return false;
    return systemToolBundleIDs().count(*bundleID) != 0;
}

bool isWebApp(std::string_view bundleID) {
    return std::any_of(webAppPrefixes.begin(), webAppPrefixes.end(),
                       [&](std::string_view prefix) { return startsWith(bundleID, prefix); });
}

namespace {

bool isWebAddress(const std::string& text) {
    return startsWith(text, "https://") || startsWith(text, "http://");
}

// Depth first with an explicit stack, the next value to search at the back: an information
// dictionary comes from outside and may nest deeply.
std::optional<std::string> searchWebURL(std::vector<const plist::Value*> pending) {
    // The pointers refer into the caller's tree, which must outlive the search; only the text
    // found is copied. Removing a value before pushing its children puts those children ahead of
    // its siblings, which gives the depth-first order. Values that are neither text, dictionary
    // nor array are dropped.
    while (!pending.empty()) {
        const plist::Value* v = pending.back();
        pending.pop_back();
        if (const std::string* text = v->asString()) {
            if (isWebAddress(*text)) return *text;
        } else if (const plist::Dict* dict = v->asDict()) {
            // The map is ordered by key; pushed in reverse, the smallest key comes out first.
            for (auto it = dict->rbegin(); it != dict->rend(); ++it) pending.push_back(&it->second);
        } else if (const plist::Array* array = v->asArray()) {
            for (auto it = array->rbegin(); it != array->rend(); ++it) pending.push_back(&*it);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> webAppURL(const plist::Dict& info) {
    if (!info.empty()) {
        auto it = info.find("CrAppModeShortcutURL");
        if (it != info.end()) {
            // A text under this key is returned as it stands, without the web address test that
            // the search applies. If the key holds something else, the general search below takes
            // over.
            if (const std::string* text = it->second.asString()) return *text;
        }
    }
    std::vector<const plist::Value*> pending;
    // Pushed in reverse for the same reason as in the search, so the smallest key ends up at the
    // back and is visited first.
    for (auto it = info.rbegin(); it != info.rend(); ++it) pending.push_back(&it->second);
    return searchWebURL(std::move(pending));
}

std::optional<std::string> findWebURL(const plist::Value& value) {
    return searchWebURL({&value});
}

std::optional<std::int64_t> warningStep(std::optional<std::int64_t> last, double remaining) {
    // Written as a negated test so that NaN also gives no warning.
    if (!(remaining > 0)) return std::nullopt;
    std::int64_t candidate = 0;
    if (remaining <= 60) {
        candidate = 60;
    } else if (remaining <= 300) {
        candidate = 300;
    } else {
        return std::nullopt;
    }
    // Warnings only step downwards. With 290 s left and none given, 300 is returned; at 200 s the
    // candidate is 300 again and is held back; at 55 s it is 60 and goes out. If the first warning
    // was 60, the 300 one never follows.
    if (last && candidate >= *last) return std::nullopt;
    return candidate;
}

std::optional<Date> nextReset(std::optional<Date> from, std::optional<std::int64_t> oldResetMinutes,
                              std::optional<std::int64_t> newResetMinutes) {
    if (!from) return std::nullopt;
    // Comparing an optional with 0 is false when it is absent, so an absent period passes both
    // tests and becomes 1440 below.
    if (newResetMinutes == 0) return std::nullopt;
    if (oldResetMinutes == 0) return from;
    const std::int64_t oldPeriod = std::max(oldResetMinutes.value_or(minutesPerDay), minutesPerDay);
    const std::int64_t newPeriod = std::max(newResetMinutes.value_or(minutesPerDay), minutesPerDay);
    // Going from 1440 to 10080 adds 8640 minutes, which is 518400 s. The way back leaves the date
    // where it is.
    if (newPeriod <= oldPeriod) return from;
    // Both periods are at least a day, so the difference fits; the seconds are taken in
    // floating point, where a huge difference cannot overflow.
    const double seconds = static_cast<double>(newPeriod - oldPeriod) * 60.0;
    return *from + std::chrono::duration<double>(seconds);
}

// Compares the raw number, without effectiveReset: 0 answers true and 1440 answers false.
bool isUnderADay(std::int64_t minutes) {
    return minutes < minutesPerDay;
}

bool applyPaperLock(bool& enabled, bool& grayscale, double& grayLevel, std::string& mode,
                    double grayMin) {
    // Each setting is corrected independently, so several may change in one call. A second call
    // with the same grayMin finds nothing left to do and returns false.
    bool changed = false;
    if (mode == "color") {
        mode = "paper";
        changed = true;
    }
    if (!grayscale) {
        grayscale = true;
        changed = true;
    }
    if (grayLevel < grayMin - 0.0001) {
        grayLevel = grayMin;
        changed = true;
    }
    if (!enabled) {
        enabled = true;
        changed = true;
    }
    return changed;
}

std::vector<QueryItem> lockQueryItems(const std::vector<QueryItem>& items, double grayMin) {
    std::vector<QueryItem> out;
    out.reserve(items.size());
    for (const QueryItem& item : items) {
        // A parameter without a value has nothing to compare and passes unchanged.
        if (!item.value) {
            out.push_back(item);
            continue;
        }
        const std::optional<double> number = NumberText::parseFinite(*item.value);
        if (item.name == "enabled" || item.name == "gray") {
            // The number is compared rather than the text, so the spelling of zero doesn't matter.
            // Text that yields no number is passed on.
            if (number && *number == 0) continue;
        } else if (item.name == "mode") {
            if (*item.value == "color") continue;
        } else if (item.name == "grayLevel") {
            // Unlike applyPaperLock, there is no tolerance here: any level below grayMin is
            // replaced. Repeated parameters are each handled on their own.
            if (number && *number < grayMin) {
                out.push_back(QueryItem{item.name, NumberText::fixed(grayMin, 3)});
                continue;
            }
        }
        out.push_back(item);
    }
    return out;
}

double clockJump(const ClockReading& then, const ClockReading& now) {
    // Uptimes can be compared only within one system start, so an unknown boot ID or an uptime
    // that ran backwards falls through to the weaker check. If the wall clock gains 700 s while
    // uptime gains 100 s, the jump is 600; a drift of exactly 90 gives 0.
    if (then.bootID == now.bootID && !now.bootID.empty() && now.uptime >= then.uptime) {
        const double drift = (now.wall - then.wall) - (now.uptime - then.uptime);
        return std::abs(drift) > 90 ? drift : 0;
    }
    // Without a shared uptime, a forward move can't be told from time spent switched off, so only
    // a wall clock more than 90 s behind is reported, as a negative number.
    if (now.wall < then.wall - 90) return now.wall - then.wall;
    return 0;
}

// ---- Texts

namespace {

// The unit brings its own leading space.
std::string count(std::int64_t n, const char* unit) {
    return NumberText::decimal(n) + unit;
}

}  // namespace

std::string minutesText(std::int64_t m) {
    // 40319 is one minute short of four weeks, so weeks stop at three: 30240 gives "3 weeks",
    // while 40320 falls through to "28 days".
    if (m >= 10080 && m % 10080 == 0 && m <= 40319) {
        return m == 10080 ? "1 week" : count(m / 10080, " weeks");
    }
    if (m >= minutesPerDay && m % minutesPerDay == 0) {
        return m == minutesPerDay ? "1 day" : count(m / minutesPerDay, " days");
    }
    if (m < 60) return count(m, " min");
    // Periods over a day that aren't whole days also end up here: 1530 gives "25 h 30 min".
    if (m % 60 != 0) return count(m / 60, " h ") + count(m % 60, " min");
    return count(m / 60, " h");
}

std::string resetText(std::int64_t minutes) {
    // 0 is the "never" choice of resetChoices; "0 min" would say the opposite.
    if (minutes == 0) return "Never";
    if (minutes == minutesPerDay) return "24 hours";
    return minutesText(minutes);
}

std::string durationText(std::int64_t s) {
    constexpr std::int64_t day = 86400;
    if (s < 0) return "1 min";
    if (s >= day) {
        std::string text = s < 2 * day ? std::string("1 day") : count(s / day, " days");
        const std::int64_t rest = s % day;
        // From a day upwards the text rounds down: a remainder under an hour is left out and
        // minutes are never shown, so 89999 s is "1 day" and 90000 s is "1 day 1 h".
        if (rest >= 3600) text.append(" ").append(count(rest / 3600, " h"));
        return text;
    }
    const std::int64_t n = (s + 59) / 60;  // a started minute counts whole
    // 3540 s is the last value that rounds to 59 minutes. From 3541 n is 60, which the hour branch
    // turns into "1 h" rather than "60 min". Likewise 86399 s gives "24 h".
    if (s <= 3540) return s == 0 ? "1 min" : count(n, " min");
    const std::int64_t hours = n / 60;
    const std::int64_t minutes = n % 60;
    if (minutes == 0) return count(hours, " h");
    return count(hours, " h ") + count(minutes, " min");
}

std::string countdownText(std::int64_t s) {
    // A countdown that has run out stays at zero instead of showing a negative time.
    const std::int64_t t = std::max<std::int64_t>(s, 0);
    if (s >= 86400) return durationText(t);
    if (s < 3600) return NumberText::decimal(t / 60) + ":" + NumberText::twoDigits(t % 60);
    return NumberText::decimal(t / 3600) + ":" + NumberText::twoDigits(t % 3600 / 60) + ":" +
           NumberText::twoDigits(t % 60);
}

std::string minutesLabel(std::int64_t minutes) {
    return minutesText(minutes);
}

std::string secondsLabel(std::int64_t seconds) {
    return durationText(seconds);
}

// ---- Site hosts

namespace {

QString qText(std::string_view s) {
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string utf8(const QString& s) {
    // The byte array needs a name so that the buffer behind constData() is still alive while it is
    // copied.
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The host of text read as a URL, in IDNA ASCII form; nullopt when the text does not read as a
// URL or the URL has no host.
std::optional<QString> urlHost(const QString& text) {
    const QUrl url(text);
    if (!url.isValid()) return std::nullopt;
    QString host = url.host(QUrl::EncodeUnicode);
    if (host.isEmpty()) return std::nullopt;
    return host;
}

bool isAscii(std::string_view s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string normalizeHost(std::string_view typed) {
    const QString text = qText(typed).trimmed().toLower();
    QString host = text;
    if (std::optional<QString> h = urlHost(text)) {
        host = *h;
    } else if (std::optional<QString> h2 = urlHost(QStringLiteral("https://") + text)) {
        host = *h2;
    }
    if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
    if (host.endsWith(QLatin1Char('.'))) host.chop(1);
    return utf8(host);
}

std::string asciiHost(std::string_view host) {
    // This shortcut does not lower-case, so a caller that needs lower case must convert first, as
    // hostMatches does.
    if (isAscii(host)) return std::string(host);
    if (std::optional<QString> h = urlHost(QStringLiteral("https://") + qText(host))) {
        return utf8(h->toLower());
    }
    return std::string(host);
}

std::string idnaHost(std::string_view host) {
    return asciiHost(host);
}

bool hostMatches(std::string_view visited, std::string_view ruleHost) {
    auto prepare = [](std::string_view s) {
        QString t = qText(s).toLower();
        qsizetype first = 0;
        qsizetype last = t.size();
        while (first < last && t[first] == QLatin1Char('.')) ++first;
        while (last > first && t[last - 1] == QLatin1Char('.')) --last;
        return asciiHost(utf8(t.mid(first, last - first)));
    };
    const std::string host = prepare(visited);
    const std::string rule = prepare(ruleHost);
    // Without this, an empty rule would equal an empty host.
    if (rule.empty()) return false;
    if (host == rule) return true;
    // The dot before the suffix keeps the match on a label boundary: "m.example.com" falls under
    // "example.com", "notexample.com" does not. The strict size test keeps the index of that dot
    // in range.
    if (host.size() > rule.size() &&
        host.compare(host.size() - rule.size(), rule.size(), rule) == 0 &&
        host[host.size() - rule.size() - 1] == '.') {
        return true;
    }
    if (rule.find('.') != std::string::npos) return false;
    std::vector<std::string_view> labels;
    // The labels are views into host, which lives until the function returns.
    std::string_view rest = host;
    while (!rest.empty()) {
        const std::size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        if (!label.empty()) labels.push_back(label);
        // Must come before remove_prefix: npos + 1 wraps to 0, nothing would be removed and the
        // loop would never end.
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    // Guards end() - 1 below, which would be invalid for an empty list.
    if (labels.size() < 2) return false;
    return std::any_of(labels.begin(), labels.end() - 1,
                       [&](std::string_view label) { return label == rule; });
}

}  // namespace LimitsLogic
