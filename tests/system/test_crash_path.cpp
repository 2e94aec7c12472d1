// The crash path end to end: the application captures the baseline and changes the display,
// is killed with SIGKILL, and a process without the application's identity (as the guard)
// restores from what the application left in the shared stores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "host/State.h"
#include "platform/Bundle.h"
#include "platform/CFPreferences.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "system/Recovery.h"

namespace {

namespace cf = platform::cfprefs;
using host::Json;
using plist::Value;
using Opt = std::optional<Value>;

Opt fontSmoothing() {
    return cf::copyValue(FontSmoothing::key, cf::kAnyApplication, cf::Host::Current);
}

// The display state the restore is about.
Json displayState() {
    Json state = host::read();
    return {{"filters", state["filters"]},
            {"nightShift", state["nightShift"]},
            {"framebuffers", state["framebuffers"]}};
}

class CrashPathTest : public mirltest::HostFixture {
protected:
    // Starts the application stand-in and waits until it has changed everything.
    pid_t startApplication() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return -1;  // the child keeps only its stdout
        mirltest::StartOptions wiring;
        wiring.outFd = fds[1];
        const pid_t pid =
            mirltest::startProgram(MIRL_TEST_BIN_DIR "/recovery_app", {"change-and-wait"}, wiring);
        close(fds[1]);
        std::string line;
        char c;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        if (line != "ready") {
            if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
            return -1;
        }
        return pid;
    }
};

TEST_F(CrashPathTest, GuardRestoresWhatTheKilledApplicationFound) {
    // What the application finds: the user's own warmth filter, Night Shift on, dithering on,
    // font smoothing at 1.
    host::set("filters.categories.4", true);
    host::set("filters.warmth", 0.25);
    host::set("nightShift.enabled", true);
    host::set("nightShift.strength", 0.5);
    cf::setValue(FontSmoothing::key, Value(1), cf::kAnyApplication, cf::Host::Current);
    const Json found = displayState();

    const pid_t app = startApplication();
    ASSERT_GT(app, 0);
    const platform::Defaults domain = Domain::open();
    EXPECT_NE(displayState(), found);
    EXPECT_EQ(host::get("framebuffers[0].properties.enableDither"), std::optional<Json>(false));
    EXPECT_EQ(fontSmoothing(), Opt(Value(0)));
    EXPECT_TRUE(domain.object(Recovery::baselineKey));
    EXPECT_EQ(domain.object(Recovery::ditherBaselineKey), Opt(Value(true)));

    ASSERT_EQ(kill(app, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(app, &status, 0), app);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The guard's recovery, in its order, on the domain opened by the same rule.
    ASSERT_FALSE(platform::bundle::mainIdentifier());
    const platform::Defaults d = Domain::open();
    EXPECT_EQ(d.domain(), Recovery::domain);
    FontSmoothing::restore(FontSmoothing::suite());
    Recovery::restoreDither(d);
    Recovery::restore(d);

    EXPECT_EQ(displayState(), found);
    EXPECT_EQ(fontSmoothing(), Opt(Value(1)));
    EXPECT_FALSE(FontSmoothing::suite().object(FontSmoothing::savedKey));
    EXPECT_FALSE(d.object(Recovery::baselineKey));
    EXPECT_FALSE(d.object(Recovery::ditherBaselineKey));
    EXPECT_FALSE(d.object(Recovery::ddcSavedKey));
    EXPECT_FALSE(d.object(Recovery::ddcRetryKey));
    EXPECT_EQ(d.object(Recovery::nightShiftFixKey), Opt(Value(true)));
}

}  // namespace
