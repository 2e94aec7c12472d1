/*
 * Plays scripted backlight readings through a BacklightWatch and compares the action returned for
 * each one, then the three state fields left at the end. A table row holds a starting watch, its
 * readings and the final state. The watch carries its confirmation, miss count and small-drop flag
 * from one step to the next, so the order of readings within a row matters. A second test covers
 * equality of actions and the reset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "system/BacklightWatch.h"

using Action = BacklightWatch::Action;

// Googletest finds this printer by argument-dependent lookup, so it has to sit in the global
// namespace beside BacklightWatch; inside the unnamed namespace below it would not be found.
void PrintTo(const Action& a, std::ostream* os) {
    switch (a.kind()) {
        case Action::Kind::fold:
            *os << "fold(" << a.level() << ")";
            break;
        case Action::Kind::none:
            *os << "none";
            break;
        case Action::Kind::pin:
            *os << "pin";
            break;
        case Action::Kind::giveUp:
            *os << "giveUp";
            break;
    }
}

namespace {

struct Reading {
    std::optional<float> level;
    bool keysTapped;
    bool settling;
    Action expected;
};

struct State {
    bool heldConfirmed;
    std::int64_t misses;
    bool smallDropSeen;
};

struct Case {
    const char* name;
    BacklightWatch start;
    std::vector<Reading> readings;
    State end;
};

std::vector<Reading> repeat(int times, Reading r) {
    return std::vector<Reading>(times, r);
}

// Takes the left list by value so that it can be extended and returned. Both operands must already
// be vectors, which is why readings joined to a repeat in the table are wrapped in
// std::vector<Reading>.
std::vector<Reading> operator+(std::vector<Reading> a, const std::vector<Reading>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A level above the held threshold: it confirms an unconfirmed watch and clears both the misses
// and a small drop already let pass.
const Reading kHeld{0.99f, false, false, Action::none};
const std::optional<float> kAbsent;

TEST(BacklightWatch, Step) {
    // Once confirmed, 0.95f down to 0.75f folds and 0.7499f pins, while a level between 0.95f and
    // 0.985f is let pass once. Unconfirmed, 0.6f pins seven times, the eighth miss gives up and
    // clears the count, so a ninth reading pins again and leaves misses at 1. Expected fold levels
    // are widened from float because 0.9f as a double is about 0.89999998, not 0.9.
    const std::vector<Case> cases = {
        {"a small drop is let pass once, the second pins",
         {},
         {kHeld, {0.97f, false, false, Action::none}, {0.97f, false, false, Action::pin}},
         {false, 0, false}},
        {"a held reading between small drops starts over",
         {},
         {kHeld, {0.97f, false, false, Action::none}, kHeld, {0.97f, false, false, Action::none}},
         {true, 0, true}},
        {"confirmed then 0.9 folds the single-precision level",
         {},
         {kHeld, {0.9f, false, false, Action::fold(static_cast<double>(0.9f))}},
         {false, 0, false}},
        {"a fold after a small drop",
         {},
         {kHeld,
          {0.97f, false, false, Action::none},
          {0.8f, false, false, Action::fold(static_cast<double>(0.8f))}},
         {false, 0, false}},
        {"the fold band is inclusive at both ends",
         {},
         {kHeld,
          {0.95f, false, false, Action::fold(static_cast<double>(0.95f))},
          kHeld,
          {0.75f, false, false, Action::fold(static_cast<double>(0.75f))},
          kHeld,
          {0.7499f, false, false, Action::pin}},
         {false, 0, false}},
        {"confirmed then 0.5 pins",
         {},
         {kHeld, {0.5f, false, false, Action::pin}},
         {false, 0, false}},
        {"keys tapped pin instead of folding or letting pass",
         {},
         {kHeld, {0.8f, true, false, Action::pin}, kHeld, {0.97f, true, false, Action::pin}},
         {false, 0, false}},
        {"settling pins while confirmed",
         {},
         {kHeld, {0.8f, false, true, Action::pin}},
         {false, 0, false}},
        {"the held threshold is 0.985 in single precision",
         {},
         {{0.985f, false, false, Action::none},
          {0.9849f, false, false, Action::none},
          {0.9849f, false, false, Action::pin}},
         {false, 0, false}},
        {"an absent reading confirms like a full one",
         {},
         {{kAbsent, false, false, Action::none},
          {0.9f, false, false, Action::fold(static_cast<double>(0.9f))}},
         {false, 0, false}},
        {"eight unconfirmed misses give up, then counting starts over",
         {},
         repeat(7, {0.6f, false, false, Action::pin}) +
             std::vector<Reading>{{0.6f, false, false, Action::giveUp},
                                  {0.6f, false, false, Action::pin}},
         {false, 1, false}},
        {"keys are not consulted while unconfirmed",
         {},
         repeat(7, {0.6f, true, false, Action::pin}) +
             std::vector<Reading>{{0.6f, true, false, Action::giveUp}},
         {false, 0, false}},
        {"settling pins without counting",
         {},
         repeat(10, {0.6f, false, true, Action::pin}) +
             repeat(7, {0.6f, false, false, Action::pin}) +
             std::vector<Reading>{{0.6f, false, false, Action::giveUp}},
         {false, 0, false}},
        {"a held reading clears the misses",
         {},
         repeat(5, {0.6f, false, false, Action::pin}) + std::vector<Reading>{kHeld} +
             std::vector<Reading>{{0.5f, false, false, Action::pin}} +
             repeat(7, {0.6f, false, false, Action::pin}),
         {false, 7, false}},
        {"the initialiser's confirmed watch lets one small drop pass",
         {true, 3},
         {{0.96f, false, false, Action::none}},
         {true, 3, true}},
        {"the initialiser's misses count towards giving up",
         {false, 6},
         {{0.6f, false, false, Action::pin}, {0.6f, false, false, Action::giveUp}},
         {false, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are const and step changes the watch, so each row runs on its own copy.
        BacklightWatch watch = c.start;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            const Reading& r = c.readings[i];
            EXPECT_EQ(watch.step(r.level, r.keysTapped, r.settling), r.expected) << "reading " << i;
        }
        EXPECT_EQ(watch.heldConfirmed, c.end.heldConfirmed);
        EXPECT_EQ(watch.misses, c.end.misses);
        EXPECT_EQ(watch.smallDropSeen, c.end.smallDropSeen);
    }
}

TEST(BacklightWatch, ActionsAndReset) {
    EXPECT_EQ(Action::fold(0.9f), Action::fold(static_cast<double>(0.9f)));
    EXPECT_NE(Action::fold(0.9f), Action::fold(0.9));
    // The kind takes part in the comparison, so a fold to level 0 must not pass for no action.
    EXPECT_NE(Action::fold(0.0), Action::none);
    EXPECT_NE(Action::pin, Action::giveUp);

    // Unconfirmed with 5 misses, the first 0.97f counts as the sixth and stays short of eight;
    // 0.99f then confirms and clears the count, and the second 0.97f is the small drop let pass.
    // That leaves both flags set for reset to clear.
    BacklightWatch watch{false, 5};
    watch.step(0.97f, false, false);
    watch.step(0.99f, false, false);
    watch.step(0.97f, false, false);
    ASSERT_TRUE(watch.heldConfirmed && watch.smallDropSeen);
    // The confirming reading has put misses back to 0, so a nonzero value is set by hand;
    // otherwise the check after reset would prove nothing about the count.
    watch.misses = 4;
    watch.reset();
    EXPECT_FALSE(watch.heldConfirmed);
    EXPECT_EQ(watch.misses, 0);
    EXPECT_FALSE(watch.smallDropSeen);
}

}  // namespace
