/*
 * Pins down the update rules as plain function calls, with no network, timer or window involved. A
 * table of check results is run through decideCheck once as a user-asked check and once as an
 * automatic one. Separate tests cover checks that finish in other stages, turning a response into
 * a release, the wait between wake checks, reading bundle numbers and the exact text of the
 * reopening script. The tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "update/UpdateLogic.h"

namespace {

using namespace update;
using Kind = Stage::Kind;

// Builds a release whose version follows its build: release(8) has version "1.8" and build 8. The
// default https URL is an accepted one, so a case varies only what it is about.
Release release(std::int64_t build, std::string url = "https://x/a.dmg") {
    return Release{"1." + std::to_string(build), build, std::move(url), "ab", std::nullopt};
}

struct OfferCase {
    const char* name;
    std::optional<Release> result;
    // Expected for both kinds of check; only the answer differs between them.
    bool offered;
    // What a user-asked check answers; an automatic one answers nothing.
    std::optional<std::string> manualAnswer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateLogicTest : public ::testing::TestWithParam<OfferCase> {};

// The running build is 7 throughout.
TEST_P(UpdateLogicTest, OffersOnlyANewerBuildFromAnAcceptedScheme) {
    const OfferCase& c = GetParam();
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        auto verdict = decideCheck(manual ? Kind::checking : Kind::idle, c.result, 7);
        EXPECT_FALSE(verdict.dropped);
        // Only the manual run starts in checking, so only it has a stage to leave.
        EXPECT_EQ(verdict.toIdle, manual);
        // Any result counts as a refresh, even one that is not offered, such as build 3 against 7.
        EXPECT_EQ(verdict.refreshed, c.result.has_value());
        EXPECT_EQ(verdict.offer.has_value(), c.offered);
        EXPECT_EQ(verdict.answer, manual ? c.manualAnswer : std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, UpdateLogicTest,
    ::testing::Values(OfferCase{"Newer", release(8), true, std::nullopt},
                      OfferCase{"NewerFromAFile", release(8, "file:///a.dmg"), true, std::nullopt},
                      OfferCase{"Same", release(7), false, kAnswerUpToDate},
                      OfferCase{"Older", release(3), false, kAnswerUpToDate},
                      OfferCase{"NewerOverHttp", release(8, "http://x/a.dmg"), false,
                                kAnswerUpToDate},
                      OfferCase{"NewerRelative", release(8, "a.dmg"), false, kAnswerUpToDate},
                      OfferCase{"NoResult", std::nullopt, false, kAnswerCouldNotCheck}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateLogicRulesTest, ResultsDuringADownloadOrInstallAreDropped) {
    for (Kind stage : {Kind::downloading, Kind::installing})
        EXPECT_TRUE(decideCheck(stage, release(8), 7).dropped);
    // An automatic result while failed refreshes the offer and keeps the failure.
    auto verdict = decideCheck(Kind::failed, release(9), 7);
    EXPECT_FALSE(verdict.toIdle);
    EXPECT_TRUE(verdict.offer);
    EXPECT_FALSE(verdict.answer);
}

TEST(UpdateLogicRulesTest, ReadsAResponseOnlyWhenItIsAnAnswer) {
    // A valid record, so rows that carry it and still fail are refused for their status alone.
    const QByteArray good = QByteArray::fromStdString(release(8).encode());
    struct Row {
        const char* name;
        UpdateClient::Response response;
        bool result;
    };
    for (const Row& row : {
             Row{"ok", {true, 200, good, {}}, true},
             Row{"503", {true, 503, good, {}}, false},
             Row{"301 not followed", {true, 301, good, {}}, false},
             Row{"HTTP 200 despite an error", {true, 200, good, "closed"}, true},
             Row{"file read", {false, 0, good, {}}, true},
             Row{"file missing", {false, 0, {}, "no such file"}, false},
             Row{"empty", {true, 200, {}, {}}, false},
             Row{"not a record", {true, 200, "{\"build\":8}", {}}, false},
         })
        EXPECT_EQ(releaseFromResponse(row.response).has_value(), row.result) << row.name;
}

TEST(UpdateLogicRulesTest, AWakeChecksOnlyAfterThePeriod) {
    const QDateTime last = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // A null time means no check has been made yet, so one is due at once.
    EXPECT_TRUE(wakeCheckDue(QDateTime(), last, kCheckPeriodSeconds));
    EXPECT_TRUE(wakeCheckDue(last, last.addSecs(21601), kCheckPeriodSeconds));
    // The bound is exclusive: 21600 seconds is not yet due, 21601 is.
    EXPECT_FALSE(wakeCheckDue(last, last.addSecs(21600), kCheckPeriodSeconds));
    EXPECT_FALSE(wakeCheckDue(last, last.addSecs(60), kCheckPeriodSeconds));
}

TEST(UpdateLogicRulesTest, ReadsTheRunningBundlesNumbers) {
    // A leading plus sign is accepted, so "+41" reads as 41.
    plist::Dict info{{"CFBundleVersion", "+41"}, {"CFBundleShortVersionString", "2.1"}};
    EXPECT_EQ(buildOf(info), 41);
    EXPECT_EQ(versionOf(info), "2.1");
    EXPECT_EQ(buildOf(plist::Dict{{"CFBundleVersion", 41}}), 0);  // not text
    // Trailing characters void the whole number; it does not fall back to 41.
    EXPECT_EQ(buildOf(plist::Dict{{"CFBundleVersion", "41a"}}), 0);
    EXPECT_EQ(buildOf(std::nullopt), 0);
    EXPECT_EQ(versionOf(plist::Dict{{"CFBundleShortVersionString", 2}}), "1.0");
}

TEST(UpdateLogicRulesTest, TheReopeningScriptIsOneLineOf96Characters) {
    // kill -0 sends no signal and only tests whether process $0 still exists, so $1 is opened
    // after that process has gone.
    EXPECT_EQ(relaunchScript(),
              "while /bin/kill -0 \"$0\" 2>/dev/null; do /bin/sleep 0.2; done; /bin/sleep 0.5; "
              "/usr/bin/open \"$1\"");
    EXPECT_EQ(relaunchScript().size(), 96u);
}

}  // namespace
