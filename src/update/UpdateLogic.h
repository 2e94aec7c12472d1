#pragma once
// The updater's decisions, as pure functions: what a finished check changes, whether a wake
// calls for a check, what the running bundle's numbers are, and the reopening script.
#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Plist.h"
#include "update/Release.h"
#include "update/UpdateClient.h"

namespace update {

// What the updater is doing. Two stages are equal when the case and its payload are.
struct Stage {
    enum class Kind { downloading, failed, idle, checking, installing };
    Kind kind = Kind::idle;
    double fraction = 0;  // downloading: 0...1
    std::string message;  // failed: shown in the offer row

    static Stage downloading(double fraction) { return {Kind::downloading, fraction, {}}; }
    static Stage failed(std::string message) { return {Kind::failed, 0, std::move(message)}; }
    static Stage idle() { return {}; }
    static Stage checking() { return {Kind::checking, 0, {}}; }
    static Stage installing() { return {Kind::installing, 0, {}}; }
    bool busy() const { return kind == Kind::downloading || kind == Kind::installing; }
    friend bool operator==(const Stage&, const Stage&) = default;
};

inline constexpr const char* kAnswerUpdated = "Updated";
inline constexpr const char* kAnswerUpToDate = "Up to date";
inline constexpr const char* kAnswerCouldNotCheck = "Couldn't check. Try again later.";
inline constexpr const char* kRelaunchFailed = "Updated. Quit and reopen Mirl Tove to finish.";
inline constexpr const char* kServerSaidNo = "the server said no";
inline constexpr std::int64_t kCheckPeriodSeconds = 21600;

// The release a version response carries: none for a reply refused as too large, an HTTP status
// outside 200...299, a failed transfer that was not HTTP, no data, or a document that is not a
// valid record.
std::optional<Release> releaseFromResponse(const UpdateClient::Response& response);

// Offered only when it is a later build from an accepted scheme.
bool isNewer(const Release& release, std::int64_t currentBuild);

// What a check's result does, given the stage when it arrives.
struct CheckVerdict {
    bool dropped = false;    // a download or install runs: nothing changes
    bool toIdle = false;     // the result is reported to the user
    bool refreshed = false;  // a readable record came: lastChecked moves, the offer is set
    std::optional<Release> offer;
    std::optional<std::string> answer;  // set this answer when present
};
CheckVerdict decideCheck(Stage::Kind stage, const std::optional<Release>& result,
                         std::int64_t currentBuild);

// After a wake: a check is due when the last good one is older than the period.
bool wakeCheckDue(const QDateTime& lastChecked, const QDateTime& now, std::int64_t periodSeconds);

// CFBundleVersion as a decimal integer (0 otherwise); CFBundleShortVersionString ("1.0").
std::int64_t buildOf(const std::optional<plist::Dict>& info);
std::string versionOf(const std::optional<plist::Dict>& info);

// Waits for the process "$0" to end, then half a second, then opens the bundle "$1".
std::string relaunchScript();

}  // namespace update
