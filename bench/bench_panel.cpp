// The panel in the application's popover, in process over a fresh simulated Mac (on $DISPLAY,
// else offscreen): the time from the status button's click (the delegate's toggle) to the end of
// the panel's first paint in the shown popover, the first opening apart from the later ones
// (target 50 ms after the first).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <chrono>
#include <filesystem>
#include <memory>

#include "QuietQt.h"
#include "app/Popover.h"
#include "app/ToveDelegate.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "platform/Defaults.h"

namespace {

using Clock = std::chrono::steady_clock;

ToveDelegate* delegate = nullptr;

// Notes the panel's paint events.
class PaintProbe : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs the event loop until `done` or 5 s; whether it held.
template <class Done>
bool spinUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// One opening: the click to the end of the first paint, in seconds; negative on failure. The
// popover is closed again afterwards.
double openOnce() {
    PaintProbe probe;
    QWidget* panel = delegate->panel();
    panel->installEventFilter(&probe);
    const auto start = Clock::now();
    delegate->toggle();
    const bool painted = spinUntil([&] { return probe.painted; });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    panel->removeEventFilter(&probe);
    delegate->toggle();
    spinUntil([] { return !delegate->popover()->isVisible(); });
    return painted ? seconds : -1;
}

void BM_ClickToFirstPaint_FirstOpening(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = openOnce();
        if (seconds < 0) return state.SkipWithError("the panel did not paint");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ClickToFirstPaint_FirstOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ClickToFirstPaint_LaterOpenings(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = openOnce();
        if (seconds < 0) return state.SkipWithError("the panel did not paint");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ClickToFirstPaint_LaterOpenings)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    std::string root = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    ::setenv("MIRL_HOST", root.c_str(), 1);
    if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    mirlbench::quietQt();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");
    platform::Defaults::standard().set("toveOpened", true);  // no first-launch panel
    int status = 0;
    {
        auto made = std::make_unique<ToveDelegate>(ToveDelegate::Options{.forceStrip = true});
        delegate = made.get();
        delegate->launch();
        spinUntil([] { return false; });  // settled: the engine's first look is applied

        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            status = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        delegate->willTerminate();
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return status;
}
