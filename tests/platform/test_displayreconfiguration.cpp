// Screen-layout changes read off two states, as the reconfiguration callbacks report them.
#include <gtest/gtest.h>

#include "platform/DisplayReconfiguration.h"

namespace {

using namespace platform::cg;
using Json = nlohmann::json;
using Calls = std::vector<DisplayReconfiguration>;

Json display(int id, bool online = true, const char* name = "Built-in Display") {
    return {
        {"id", id}, {"name", name}, {"builtin", id == 1}, {"online", online}, {"backlight", 0.8}};
}
Json state(std::vector<Json> displays) {
    return {{"displays", displays}, {"filters", {{"warmth", 0.0}}}};
}

struct Row {
    const char* name;
    Json before;
    Json after;
    Calls calls;
};

class DisplayReconfigurationTest : public ::testing::TestWithParam<Row> {};

TEST_P(DisplayReconfigurationTest, ReportsTheLayoutChange) {
    EXPECT_EQ(reconfigurations(GetParam().before, GetParam().after), GetParam().calls);
}

Json withBacklight(Json s, double level) {
    s["displays"][0]["backlight"] = level;
    s["filters"]["warmth"] = 0.7;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DisplayReconfigurationTest,
    ::testing::Values(
        Row{"Attach",
            state({display(1)}),
            state({display(1), display(7, true, "Studio")}),
            {{7, kDisplayBeginConfigurationFlag}, {7, kDisplayAddFlag}}},
        Row{"DetachTheMainDisplay",
            state({display(1), display(7)}),
            state({display(1, false), display(7)}),
            {{1, kDisplayBeginConfigurationFlag},
             {7, kDisplayBeginConfigurationFlag},
             {1, kDisplayRemoveFlag},
             {7, kDisplaySetMainFlag}}},
        Row{"Rename",
            state({display(1)}),
            state({display(1, true, "Renamed")}),
            {{1, kDisplayBeginConfigurationFlag}, {1, kDisplaySetModeFlag}}},
        // The application's own writes: backlight levels and filters are no layout change.
        Row{"OwnWrites", state({display(1)}), withBacklight(state({display(1)}), 0.3), {}},
        Row{"OfflineDisplayChanges",
            state({display(1), display(7, false)}),
            state({display(1), display(7, false, "Other")}),
            {}},
        Row{"MalformedEntriesAreNoDisplays",
            state({display(1)}),
            state({display(1), Json{{"id", "7"}, {"online", true}}, Json(3)}),
            {}},
        Row{"NoDisplaysAtAll",
            Json::object(),
            state({display(1)}),
            {{1, kDisplayBeginConfigurationFlag}, {1, kDisplayAddFlag | kDisplaySetMainFlag}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
