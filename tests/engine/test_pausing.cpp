// Pausing for chosen applications: the front application against the pause list, and the list's
// editing.
#include "engine/Pausing.h"

#include <gtest/gtest.h>

#include "host/Verbs.h"
#include "support/HostFixture.h"

namespace {

using Pausing::PauseList;

// The host fixture stands behind this class because `frontBundleIdentifier` and `activate` work on
// the simulated machine; the other calls here depend on their arguments alone.
class PausingTest : public mirltest::HostFixture {
protected:
    // Identifier first, shown name second: `candidate` searches by the first and returns the
    // second. Safari is absent, so the tests can use it as an application that is not listed.
    const PauseList list{{"com.apple.Preview", "Preview"}, {"com.apple.Photos", "Photos"}};
};

TEST_F(PausingTest, CandidateIsTheListedFrontApplication) {
    EXPECT_EQ(Pausing::candidate(list, "com.apple.Preview", false), "Preview");
    EXPECT_EQ(Pausing::candidate(list, "com.apple.Safari", false), std::nullopt);
    EXPECT_EQ(Pausing::candidate(list, std::nullopt, false), std::nullopt);
    EXPECT_EQ(Pausing::candidate({}, "com.apple.Preview", false), std::nullopt);
    // The last argument overrules the list: the same front application that gave "Preview" above
    // now gives nothing.
    EXPECT_EQ(Pausing::candidate(list, "com.apple.Preview", true), std::nullopt) << "paper lock";
}

TEST_F(PausingTest, ActivatingAListedApplicationPausesIt) {
    // Nothing listed is in front before the first `activate`, so the "Preview" found below must
    // come from that call.
    EXPECT_EQ(Pausing::candidate(list, Pausing::frontBundleIdentifier(), false), std::nullopt);
    host::verbs::activate("com.apple.Preview");
    const auto paused = Pausing::candidate(list, Pausing::frontBundleIdentifier(), false);
    EXPECT_EQ(paused, "Preview");
    // Going from no paused name to "Preview" switches the look off, and with both flags true that
    // asks for a reapply.
    EXPECT_TRUE(Pausing::update(std::nullopt, paused, true, true).reapply);
    host::verbs::activate("com.apple.Safari");
    EXPECT_EQ(Pausing::candidate(list, Pausing::frontBundleIdentifier(), false), std::nullopt);
}

TEST_F(PausingTest, OnlyTurningTheLookOnOrOffReapplies) {
    struct Row {
        const char* label;
        std::optional<std::string> paused, candidate;
        bool enabled, running, changed, reapply;
    };
    // `changed` is true whenever the two names differ. `reapply` also needs both flags and exactly
    // one empty name: Preview to Photos is a change, but the look is off before and after, so
    // nothing is applied again.
    const Row rows[] = {
        {"ListedComesToFront", std::nullopt, "Preview", true, true, true, true},
        {"UnlistedComesBack", "Preview", std::nullopt, true, true, true, true},
        {"ListedToListed", "Preview", "Photos", true, true, true, false},
        {"SameApplication", "Preview", "Preview", true, true, false, false},
        {"PaperScreenOffStillTracks", std::nullopt, "Preview", false, true, true, false},
        {"BeforeTheEngineRuns", std::nullopt, "Preview", true, false, true, false},
    };
    for (const Row& r : rows) {
        const auto u = Pausing::update(r.paused, r.candidate, r.enabled, r.running);
        EXPECT_EQ(u.changed, r.changed) << r.label;
        EXPECT_EQ(u.reapply, r.reapply) << r.label;
    }
    EXPECT_EQ(Pausing::pauseNote(true, "Preview"), "Paused for Preview");
    EXPECT_EQ(Pausing::pauseNote(false, "Preview"), std::nullopt);
    EXPECT_EQ(Pausing::pauseNote(true, std::nullopt), std::nullopt);
}

TEST_F(PausingTest, AddingNamesEachPickAndSkipsWhatIsNoBundle) {
    const plist::Dict preview{{"CFBundleIdentifier", "com.apple.Preview"},
                              {"CFBundleName", "Preview"}};
    // An empty display name is still a string and wins over `CFBundleName`, so the stored name is
    // "" and not "Blank".
    const plist::Dict blankDisplay{{"CFBundleIdentifier", "com.example.Blank"},
                                   {"CFBundleDisplayName", ""},
                                   {"CFBundleName", "Blank"}};
    // The display name is a number here and counts as absent. With no `CFBundleName` either, the
    // name comes from the file, "Some Tool.app" without its extension.
    const plist::Dict unnamed{{"CFBundleIdentifier", "com.example.Tool"},
                              {"CFBundleDisplayName", 3}};
    const plist::Dict noIdentifier{{"CFBundleName", "Loose"}};
    const auto added =
        Pausing::add({}, {{"/Users/me/Documents", std::nullopt},
                          {"/Applications/Preview.app", preview},
                          {"/Applications/Blank.app", blankDisplay},
                          {"/Applications/Some Tool.app", unnamed},
                          {"/Applications/Loose.app", noIdentifier},
                          {"/Applications/Empty.app", plist::Dict{{"CFBundleIdentifier", ""}}}});
    // Three of the six picks are dropped: the folder without a dictionary, the one without an
    // identifier and the one whose identifier is empty. They clear the flag but do not stop the
    // others from being added.
    EXPECT_FALSE(added.allAdded);
    EXPECT_EQ(added.list, (PauseList{{"com.apple.Preview", "Preview"},
                                     {"com.example.Blank", ""},
                                     {"com.example.Tool", "Some Tool"}}));
    // The same identifier again: the new name replaces the old one; unchanged when the same.
    auto again = Pausing::add(added.list, {{"/Applications/Preview.app", preview}});
    EXPECT_TRUE(again.allAdded);
    EXPECT_EQ(again.list, added.list);
    // The copy keeps `CFBundleName` as "Preview", so getting "Vorschau" also shows that the
    // display name is preferred.
    plist::Dict renamed = preview;
    renamed["CFBundleDisplayName"] = "Vorschau";
    EXPECT_EQ(Pausing::add(added.list, {{"/Applications/Preview.app", renamed}})
                  .list.at("com.apple.Preview"),
              "Vorschau");
    // With no picks nothing was refused, so the flag stays true.
    EXPECT_TRUE(Pausing::add(list, {}).allAdded);
}

}  // namespace
