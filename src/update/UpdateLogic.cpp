/*
 * Turns a reply into a release, weighs it against the running build and returns the outcome as
 * plain values. Nothing here keeps state or changes the stage, so the caller must apply the
 * verdict.
 */
#include "update/UpdateLogic.h"

#include "update/UpdateInstaller.h"

namespace update {

std::optional<Release> releaseFromResponse(const UpdateClient::Response& response) {
    if (response.tooLarge) return std::nullopt;
    // An HTTP reply is judged by its status, without looking at error; other transfers have no
    // status, so error decides.
    if (response.isHttp) {
        if (response.status < 200 || response.status > 299) return std::nullopt;
    } else if (!response.error.isEmpty()) {
        return std::nullopt;
    }
    if (response.data.isEmpty()) return std::nullopt;
    return Release::decode(std::string_view(response.data.constData(), response.data.size()));
}

bool isNewer(const Release& release, std::int64_t currentBuild) {
    return currentBuild < release.build && isAcceptedScheme(release.url);
}

CheckVerdict decideCheck(Stage::Kind stage, const std::optional<Release>& result,
                         std::int64_t currentBuild) {
    CheckVerdict verdict;
    if (stage == Stage::Kind::downloading || stage == Stage::Kind::installing) {
        verdict.dropped = true;
        return verdict;
    }
    // Only a result that arrives while checking gets an answer; in idle or failed it updates the
    // offer silently. Running build 42 and receiving 42 while checking gives refreshed, no offer
    // and "Up to date".
    const bool reported = stage == Stage::Kind::checking;
    verdict.toIdle = reported;
    if (!result) {
        if (reported) verdict.answer = kAnswerCouldNotCheck;
        return verdict;
    }
    verdict.refreshed = true;
    const bool newer = isNewer(*result, currentBuild);
    if (newer) verdict.offer = result;
    if (reported && !newer) verdict.answer = kAnswerUpToDate;
    return verdict;
}

bool wakeCheckDue(const QDateTime& lastChecked, const QDateTime& now, std::int64_t periodSeconds) {
    if (!lastChecked.isValid()) return true;  // the distant past
    // Exactly one period is not yet due, nor is a lastChecked later than now, whose difference is
    // negative.
    return lastChecked.msecsTo(now) > periodSeconds * 1000;
}

namespace {

const std::string* stringEntry(const std::optional<plist::Dict>& info, const char* key) {
    if (!info) return nullptr;
    auto it = info->find(key);
    return it == info->end() ? nullptr : it->second.asString();
}

}  // namespace

std::int64_t buildOf(const std::optional<plist::Dict>& info) {
    const std::string* text = stringEntry(info, "CFBundleVersion");
    return text ? parseBuildNumber(*text).value_or(0) : 0;
}

std::string versionOf(const std::optional<plist::Dict>& info) {
    const std::string* text = stringEntry(info, "CFBundleShortVersionString");
    return text ? *text : "1.0";
}

std::string relaunchScript() {
    // kill -0 sends no signal and only tests that the process exists. The quotes keep a path with
    // spaces whole.
    return "while /bin/kill -0 \"$0\" 2>/dev/null; do /bin/sleep 0.2; done; /bin/sleep 0.5; "
           "/usr/bin/open \"$1\"";
}

}  // namespace update
