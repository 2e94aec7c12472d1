#pragma once
// An update source for the view tests: the state is set directly, set() announces it, and the
// views' requests are counted.
#include "update/views/UpdateSource.h"

namespace paneltest {

class FakeUpdateSource : public update::UpdateSource {
public:
    update::UpdateState now{std::nullopt, update::Stage::idle(), std::nullopt, "2.3", true};
    int installs = 0;
    int manualChecks = 0;
    int otherChecks = 0;

    update::UpdateState state() const override { return now; }
    void install() override { ++installs; }
    void check(bool manual) override { ++(manual ? manualChecks : otherChecks); }
    void clearAnswer() override {
        set([](update::UpdateState& s) { s.answer.reset(); });
    }

    template <class Change>
    void set(Change change) {
        change(now);
        emit changed();
    }
    void setStage(update::Stage stage) {
        set([&](update::UpdateState& s) { s.stage = std::move(stage); });
    }
};

inline update::Release release(std::string version = "2.4",
                               std::optional<std::string> notes = "Faster fades.") {
    return {std::move(version), 25, "https://x/MirlTove.dmg", "ab", std::move(notes)};
}

}  // namespace paneltest
