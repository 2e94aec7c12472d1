#pragma once
// What every whole-program test starts from: a desktop of its own (Desktop.h), a fresh simulated
// Mac with the runtime directory inside it, and the display look as it was before the
// application ran, to compare with.
#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Desktop.h"
#include "host/State.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"

namespace mirltest {

using namespace std::chrono_literals;

inline const std::filesystem::path kApp =
    std::filesystem::path(MIRL_BUNDLE_DIR) / "Contents/MacOS/Mirl Tove";
inline const std::filesystem::path kMirlHost = std::filesystem::path(MIRL_TOOLS_DIR) / "mirl-host";
inline const std::string kPanel = "^Mirl Tove Panel$";
inline const std::string kStatusStrip = "^Mirl Tove Status$";
// Generous: the test build runs under the sanitizers, several tests at once.
inline constexpr auto kPatience = 20s;

// Polls `done` every `step` until it holds (true) or `timeout` passes (false).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience,
               std::chrono::milliseconds step = 20ms);

// What the paper look changes on the simulated Mac.
host::Json displayLook(const host::Json& state);

class WholeProgramTest : public HostFixture {
protected:
    void SetUp() override;
    // After the test's own programs are ended.
    void TearDown() override;

    static platform::Defaults domain() { return *platform::Defaults::suite("app.mirl.Screen"); }
    bool paperLookShown() const { return displayLook(host::read()) != baseline_; }
    bool panelShown() const { return desktop_->windowVisible(kPanel); }
    // Ends a program the test started (SIGTERM, SIGKILL if it is still there 10 s later) and,
    // when the test failed, shows what it wrote to `log`.
    void endProgram(pid_t pid, const std::filesystem::path& log);

    std::unique_ptr<Desktop> desktop_;
    host::Json baseline_;
};

}  // namespace mirltest
