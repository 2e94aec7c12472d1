/*
 * Checks how a set of screens is described and compared. The key is a string in which a change of
 * identifier, frame, scale or order shows up, and the difference sorts two lists of screen
 * identities into removed, added and kept positions. The difference works on addresses alone, so
 * the table can use small numbers in place of real screens.
 */
#include <gtest/gtest.h>

#include <string>

#include "overlay/ScreenLayout.h"

namespace {

using ScreenLayout::Change;
using ScreenLayout::Screen;

TEST(ScreenLayoutTest, KeyNamesEveryScreenInOrder) {
    const Screen a{1, QRect(0, 0, 1440, 900), 2};
    const Screen b{0, QRect(1440, 0, 1920, 1080), 1};
    // The form is identifier, then origin and size, then scale after the @, with a bar between
    // screens.
    EXPECT_EQ(ScreenLayout::key({a, b}), "1:{{0, 0}, {1440, 900}}@2|0:{{1440, 0}, {1920, 1080}}@1");
    EXPECT_EQ(ScreenLayout::key({}), "");
    // Each field and the order count.
    const QString base = ScreenLayout::key({a, b});
    EXPECT_NE(ScreenLayout::key({b, a}), base);
    EXPECT_NE(ScreenLayout::key({Screen{2, a.frame, 2}, b}), base);
    EXPECT_NE(ScreenLayout::key({Screen{1, QRect(0, 0, 1440, 901), 2}, b}), base);
    EXPECT_NE(ScreenLayout::key({Screen{1, a.frame, 1.5}, b}), base);
}

struct DiffRow {
    std::string name;
    std::vector<int> before;  // screen identities; 0 is a screen that is gone
    std::vector<int> after;
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    std::vector<std::pair<std::size_t, std::size_t>> kept;
};

class ScreenLayoutDiffTest : public ::testing::TestWithParam<DiffRow> {};

TEST_P(ScreenLayoutDiffTest, Difference) {
    const DiffRow& row = GetParam();
    // Only the addresses are used, never the values. Being static, the array gives a number the
    // same address in both lists; the numbers must stay within 1 to 9, with 0 mapped to null.
    static int ids[10];
    auto identities = [](const std::vector<int>& list) {
        std::vector<const void*> out;
        for (int i : list) out.push_back(i ? &ids[i] : nullptr);
        return out;
    };
    const Change change = ScreenLayout::difference(identities(row.before), identities(row.after));
    EXPECT_EQ(change.removed, row.removed);
    EXPECT_EQ(change.added, row.added);
    EXPECT_EQ(change.kept, row.kept);
}

// Removed positions index the old list and added ones the new list; kept pairs are (old, new), in
// the order of the new list. From {1, 2, 3} to {1, 3}, position 1 is removed and screen 3 moves
// from 2 to 1, giving the pair {2, 1}. A null identity is reported as removed.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenLayoutDiffTest,
    ::testing::Values(DiffRow{"first", {}, {1, 2}, {}, {0, 1}, {}},
                      DiffRow{"same", {1, 2}, {1, 2}, {}, {}, {{0, 0}, {1, 1}}},
                      DiffRow{"middleUnplugged", {1, 2, 3}, {1, 3}, {1}, {}, {{0, 0}, {2, 1}}},
                      DiffRow{"pluggedIn", {1}, {1, 2}, {}, {1}, {{0, 0}}},
                      DiffRow{"reordered", {1, 2}, {2, 1}, {}, {}, {{1, 0}, {0, 1}}},
                      DiffRow{"goneScreenNeverMatches", {0, 2}, {2, 3}, {0}, {1}, {{1, 0}}},
                      DiffRow{"allGone", {1, 2}, {}, {0, 1}, {}, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
