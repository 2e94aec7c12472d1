#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "overlay/OverlayStacking.h"

namespace {

using Child = OverlayStacking::Child;

// The root's children bottom to top; ours are 10 and 11.
struct CoverRow {
    std::string name;
    std::vector<Child> children;
    bool covered;
};

void PrintTo(const CoverRow& row, std::ostream* os) {
    *os << row.name;
}

class OverlayStackingTest : public ::testing::TestWithParam<CoverRow> {};

TEST_P(OverlayStackingTest, CoveredOnlyByAViewableWindowAboveOurLowest) {
    const CoverRow& row = GetParam();
    EXPECT_EQ(OverlayStacking::coveredAbove(row.children, {10, 11}), row.covered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayStackingTest,
    ::testing::Values(
        CoverRow{"oursOnTop", {{1, true}, {2, true}, {10, true}, {11, true}}, false},
        CoverRow{"aWindowAbove", {{1, true}, {10, true}, {11, true}, {2, true}}, true},
        CoverRow{"aWindowBetweenOurs", {{10, true}, {2, true}, {11, true}}, true},
        CoverRow{"anUnmappedWindowAbove", {{10, true}, {11, true}, {2, false}}, false},
        // A hidden (or lifted) window of ours does not count: nothing brings it back.
        CoverRow{"oursHiddenUnderAWindow", {{10, false}, {2, true}, {11, true}}, false},
        CoverRow{"allOursHidden", {{10, false}, {11, false}, {2, true}}, false},
        CoverRow{"noneOfOurs", {{1, true}, {2, true}}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
