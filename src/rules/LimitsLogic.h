#pragma once
// The limits model's fixed tables and pure decisions: minute windows and reset periods, the
// tightening check, which applications no limit touches, web applications, warnings, the paper
// lock's bending of settings and command parameters, clock jumps, the short texts for periods,
// and site host matching. Nothing here reads the system or keeps state.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Plist.h"
#include "rules/Rules.h"

namespace LimitsLogic {

// ---- Minute windows and reset periods

// A window from `from` to `to` holds `minute`: from < to holds [from, to); from > to wraps past
// midnight and holds minute >= from or minute < to; from == to holds nothing.
bool inWindow(std::int64_t from, std::int64_t to, std::int64_t minute);
// Every minute of the day (0 to 1439) in the inner window is in the outer one.
bool windowCovers(std::int64_t outerFrom, std::int64_t outerTo, std::int64_t innerFrom,
                  std::int64_t innerTo);
// The period after which limits reset: absent resetMinutes is 1440, 0 is never (nullopt), any
// other value at least 1440.
std::optional<std::int64_t> effectiveReset(std::optional<std::int64_t> resetMinutes);
// The new effective period is at least the old one, never being longer than any period.
bool resetNoShorter(std::optional<std::int64_t> newResetMinutes,
                    std::optional<std::int64_t> oldResetMinutes);

// ---- Tightening check

// The proposed rules keep every limit of the current ones at least as strict.
bool isTightening(const Rules& proposed, const Rules& current);

// ---- Tables (exact, case-sensitive)

const std::set<std::string, std::less<>>& alwaysAllowedBundleIDs();
const std::set<std::string, std::less<>>& alwaysAllowedNames();
const std::set<std::string, std::less<>>& systemToolNames();
const std::set<std::string, std::less<>>& systemToolBundleIDs();
const std::set<std::string, std::less<>>& otherBrowserBundleIDs();

// Bundle-identifier prefixes of browsers' web applications. Safari's has no closing dot.
inline constexpr std::array<std::string_view, 9> webAppPrefixes = {
    "com.apple.Safari.WebApp",         "com.google.Chrome.app.",
    "com.brave.Browser.app.",          "com.microsoft.edgemac.app.",
    "com.vivaldi.Vivaldi.app.",        "org.chromium.Chromium.app.",
    "company.thebrowser.Browser.app.", "com.google.Chrome.canary.app.",
    "com.google.Chrome.beta.app.",
};
// Reset periods offered, minutes; 0 is never.
inline constexpr std::array<std::int64_t, 9> resetChoices = {1440,  4320,   10080,  20160, 43200,
                                                             86400, 129600, 259200, 0};
// Unlock delays offered, minutes.
inline constexpr std::array<std::int64_t, 7> unlockDelayChoices = {25,   50,    90,   180,
                                                                   1440, 10080, 43200};

// ---- Decisions

// What no limit may block. id is an entry identifier, name a bundle's file name ("Finder.app").
bool isAlwaysAllowed(std::string_view id, std::string_view name,
                     std::optional<std::string_view> bundleID);
bool isSystemTool(std::string_view name, std::optional<std::string_view> bundleID);
bool isWebApp(std::string_view bundleID);
// The address a browser's web application opens, from its information dictionary.
std::optional<std::string> webAppURL(const plist::Dict& info);
// The first text beginning "https://" or "http://", depth first, dictionary keys in ascending
// order.
std::optional<std::string> findWebURL(const plist::Value& value);

// The warning to give now (300 or 60 s before a limit ends), given the one given last.
std::optional<std::int64_t> warningStep(std::optional<std::int64_t> last, double remaining);

using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;
// The next reset after the reset period changed from oldResetMinutes to newResetMinutes: a
// longer period moves it later by the difference, a shorter one never brings it nearer.
std::optional<Date> nextReset(std::optional<Date> from, std::optional<std::int64_t> oldResetMinutes,
                              std::optional<std::int64_t> newResetMinutes);
bool isUnderADay(std::int64_t minutes);

// Bends the engine's settings into the lock: colour mode becomes paper, grayscale and the paper
// screen go on, a grey level more than 0.0001 below grayMin rises to it. True when anything
// changed.
bool applyPaperLock(bool& enabled, bool& grayscale, double& grayLevel, std::string& mode,
                    double grayMin);

struct QueryItem {
    std::string name;
    std::optional<std::string> value;
    friend bool operator==(const QueryItem&, const QueryItem&) = default;
};
// A command's parameters as the paper lock lets them through, in their order: switching the
// paper screen or grayscale off and colour mode are dropped, a grey level below grayMin is
// raised to it.
std::vector<QueryItem> lockQueryItems(const std::vector<QueryItem>& items, double grayMin);

// A clock reading: the system start it belongs to, wall-clock time and uptime, seconds.
struct ClockReading {
    std::string bootID;
    double wall = 0;
    double uptime = 0;
};
// How far the wall clock jumped between two readings beyond the time that passed (positive:
// forward), when more than 90 s; 0 otherwise. Across a restart only a jump back is seen.
double clockJump(const ClockReading& then, const ClockReading& now);

// ---- Texts

// "25 min", "1 h 30 min", "3 h", "1 day", "2 weeks", "28 days".
std::string minutesText(std::int64_t minutes);
// A reset period: "Never" for 0, "24 hours" for 1440, otherwise minutesText.
std::string resetText(std::int64_t minutes);
// Time left, started minutes counting whole: "1 min", "59 min", "1 h 1 min", "1 day 1 h".
std::string durationText(std::int64_t seconds);
// A running countdown: "0:59", "1:01:01"; a day or more as durationText.
std::string countdownText(std::int64_t seconds);
std::string minutesLabel(std::int64_t minutes);
std::string secondsLabel(std::int64_t seconds);

// ---- Site hosts

// What a user typed (a host or a whole address) as the host to keep in a rule: trimmed,
// lower-cased, without one leading "www." and one trailing ".".
std::string normalizeHost(std::string_view typed);
// The host in IDNA ASCII form, lower-cased; an all-ASCII host comes back unchanged.
std::string asciiHost(std::string_view host);
std::string idnaHost(std::string_view host);
// The visited host falls under the rule's host: the same host, a host below it, or, for a rule
// without a dot, a host with that label before its last one.
bool hostMatches(std::string_view host, std::string_view rule);

}  // namespace LimitsLogic
