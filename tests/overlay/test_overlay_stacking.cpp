#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "overlay/OverlayStacking.h"

namespace {

using Child = OverlayStacking::Child;
using Kind = OverlayStacking::Kind;
constexpr Kind other = Kind::other, own = Kind::own, overlay = Kind::overlay;

// The root's children bottom to top; the overlay's are 10 and 11, the application's own (the
// status strip, the panel, a menu) 20 and 21.
struct StackRow {
    std::string name;
    std::vector<Child> children;
    bool misstacked;
    std::vector<std::uint32_t> raised;  // what raiseOrder gives
};

void PrintTo(const StackRow& row, std::ostream* os) {
    *os << row.name;
}

class OverlayStackingTest : public ::testing::TestWithParam<StackRow> {};

TEST_P(OverlayStackingTest, OtherProgramsThenOursThenTheOverlay) {
    const StackRow& row = GetParam();
    EXPECT_EQ(OverlayStacking::misstacked(row.children), row.misstacked);
    EXPECT_EQ(OverlayStacking::raiseOrder(row.children), row.raised);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayStackingTest,
    ::testing::Values(
        StackRow{"oursOnTop",
                 {{1, true}, {2, true}, {10, true, overlay}, {11, true, overlay}},
                 false,
                 {10, 11}},
        StackRow{"aWindowAbove",
                 {{1, true}, {10, true, overlay}, {11, true, overlay}, {2, true}},
                 true,
                 {10, 11}},
        StackRow{"aWindowBetweenOurs",
                 {{10, true, overlay}, {2, true}, {11, true, overlay}},
                 true,
                 {10, 11}},
        StackRow{"anUnmappedWindowAbove",
                 {{10, true, overlay}, {11, true, overlay}, {2, false}},
                 false,
                 {10, 11}},
        // A hidden (or lifted) window of ours does not count: nothing brings it back.
        StackRow{"oursHiddenUnderAWindow",
                 {{10, false, overlay}, {2, true}, {11, true, overlay}},
                 false,
                 {11}},
        StackRow{
            "allOursHidden", {{10, false, overlay}, {11, false, overlay}, {2, true}}, false, {}},
        StackRow{"noneOfOurs", {{1, true}, {2, true}}, false, {}},
        // The strip and the open panel stand above other programs' windows, under the overlay.
        StackRow{"stripAndPanelUnderTheOverlay",
                 {{1, true}, {20, true, own}, {21, true, own}, {10, true, overlay}},
                 false,
                 {20, 21, 10}},
        StackRow{"aWindowOverThePanel",
                 {{20, true, own}, {21, true, own}, {10, true, overlay}, {2, true}},
                 true,
                 {20, 21, 10}},
        StackRow{"aWindowBetweenStripAndPanel",
                 {{20, true, own}, {2, true}, {21, true, own}, {10, true, overlay}},
                 true,
                 {20, 21, 10}},
        // Our own menu, mapped last, goes under the overlay and stays above the panel.
        StackRow{"ourMenuOverTheOverlay",
                 {{20, true, own}, {10, true, overlay}, {21, true, own}},
                 true,
                 {20, 21, 10}},
        // With the paper off there is no overlay: ours alone are kept on top.
        StackRow{"paperOffAWindowOverTheStrip", {{20, true, own}, {2, true}}, true, {20}},
        StackRow{"paperOffStripOnTop", {{2, true}, {20, true, own}}, false, {20}},
        StackRow{"aHiddenPanelUnderAWindow",
                 {{21, false, own}, {2, true}, {20, true, own}},
                 false,
                 {20}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
