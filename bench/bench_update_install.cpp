// The time a self-update takes for a 20 MB image, from a file feed's offer to the start of the
// relaunch: download from a local file, checksum, attach, identity and signature checks, the
// staged copy, its second check and the swap.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/Process.h"
#include "platform/SystemTools.h"
#include "update/ToveUpdates.h"

namespace {

namespace fs = std::filesystem;
using update::Release;
using update::ToveUpdates;

// Creates the parent folders first, since an ofstream makes none and would silently write nothing.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Builds a signed bundle that differs between its two uses only in build number and payload size:
// build 8 with 20,971,520 bytes for the release, build 7 with 1,024 for the installed copy.
void makeBundle(const fs::path& bundle, int build, std::size_t payloadBytes) {
    write(bundle / "Contents/Info.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
          "<string>app.mirl.Screen</string><key>CFBundleExecutable</key><string>Mirl Tove</string>"
          "<key>CFBundleVersion</key><string>" +
              std::to_string(build) + "</string></dict></plist>");
    write(bundle / "Contents/MacOS/Mirl Tove", "#!/bin/sh\nexit 0\n");
    std::string payload(payloadBytes, '\0');
    // The fixed seed gives the same bytes on every run, and random bytes hardly compress, so the
    // disk image stays close to the payload's size.
    std::mt19937_64 random(42);
    for (auto& c : payload) c = static_cast<char>(random());
    write(bundle / "Contents/Resources/payload.bin", payload);
    // Signing comes last because the signature seals the bundle's files; one written afterwards
    // would no longer match it.
    auto signed_ = platform::tools::run("/usr/bin/codesign",
                                        {"--sign", MIRL_UPDATE_SIGNER, "--force", bundle.string()},
                                        std::chrono::minutes(1));
    if (signed_.status != 0) std::abort();
}

void BM_InstallTwentyMegabyteImage(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "mirl-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern holds the real folder name from here on.
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path root = pattern;
    setenv("MIRL_HOST", (root / "host").c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    // Static because QCoreApplication keeps references to argc and argv for its whole life, and a
    // process may hold only one application object.
    static int argc = 1;
    static char name[] = "bench_update_install";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const fs::path release = root / "release";
    makeBundle(release / "Mirl Tove.app", 8, 20 * 1024 * 1024);
    const fs::path dmg = root / "release.dmg";
    if (platform::tools::run("/usr/bin/hdiutil",
                             {"create", "-srcfolder", release.string(), dmg.string()},
                             std::chrono::minutes(1))
            .status != 0)
        std::abort();
    // Taken from the finished image, so the checksum in the feed matches the file that the update
    // downloads.
    const std::string sha = update::UpdateInstaller::sha256(dmg);
    write(root / "feed.json",
          Release{"1.8", 8, "file://" + dmg.string(), sha, std::nullopt}.encode());
    const fs::path running = root / "Apps" / "Mirl Tove.app";

    for (auto _ : state) {
        state.PauseTiming();
        // Every round needs build 7 in place again, as the round before may have swapped in build
        // 8.
        fs::remove_all(running.parent_path());
        makeBundle(running, 7, 1024);
        // A sleeping child takes the place of the process whose end the relaunch waits for, so the
        // benchmark itself need not exit.
        const pid_t stand = platform::process::spawn("/bin/sleep", {"60"}).pid;
        ToveUpdates::Environment env;
        env.info = plist::Dict{{"CFBundleVersion", "7"}};
        env.bundlePath = running;
        env.relaunchAfter = stand;
        env.installer.temporaryFolder = root;
        env.defaults.set("toveUpdateURL", "file://" + (root / "feed.json").string());
        ToveUpdates updates(env);
        bool quit = false;
        updates.setTerminate([&] { quit = true; });
        // The check and the wait for its offer run with the clock stopped; timing starts at
        // install().
        updates.check(true);
        while (!updates.available()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();

        updates.install();
        // Terminate and a failed stage both end the wait, so a failed install cannot loop forever.
        // processEvents returns once nothing is pending, so this polls.
        while (!quit && updates.stage().kind != update::Stage::Kind::failed)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);

        state.PauseTiming();
        if (!quit) state.SkipWithError(updates.stage().message.c_str());
        // The child is killed and then reaped, so no sleeper or zombie is carried into the next
        // round.
        kill(stand, SIGKILL);
        waitpid(stand, nullptr, 0);
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
// A fixed count, since the untimed preparation of each round is costly and the library would
// otherwise choose the number of rounds itself.
BENCHMARK(BM_InstallTwentyMegabyteImage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
