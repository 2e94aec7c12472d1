#pragma once
// The system-prompt detector: whether a password, permission or payment prompt of the system is
// on screen, judged from the running processes, their executable paths and the window list.
// Main thread only (the detector's state is not locked).
//
// Every failed system call counts as no evidence: no process list gives false; an unreadable
// path leaves the process for the next check; a missing window list is an empty one; a window
// without a readable owner, layer, number or bounds does not count; no start time makes a sheet
// start at the check that first sees it.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/CoreGraphics.h"

namespace SecurePrompts {

using TimePoint = std::chrono::system_clock::time_point;
using WindowRecord = platform::cg::WindowInfo;
using WindowList = std::vector<WindowRecord>;

// window: a process that shows prompts in windows of its own. sheet: a remote-view service whose
// prompt shows up as new windows, often of another process.
enum class Kind { window, sheet };
// What is known about a sheet's password field.
enum class Field { shown, none, unknown };

struct Window {
    std::uint32_t id = 0;    // the window number
    std::int32_t owner = 0;  // the owner's process id
    friend bool operator==(const Window&, const Window&) = default;
};
struct WindowHash {
    std::size_t operator()(const Window& w) const {
        return std::hash<std::uint64_t>()((std::uint64_t(w.id) << 32) | std::uint32_t(w.owner));
    }
};
using WindowSet = std::unordered_set<Window, WindowHash>;
using PidSet = std::set<std::int32_t>;

// The state kept for one sheet-kind process.
struct Sheet {
    Sheet(TimePoint since, std::optional<WindowSet> before, double again);

    TimePoint since;                  // when the process started (never after it was first seen)
    std::optional<WindowSet> before;  // the on-screen windows just before it was first seen
    double again;                     // seconds of hold a later new window of its owners starts
    PidSet owners;                    // the processes whose windows belong to this prompt
    WindowSet extra;                  // the owners' windows that were new at the last check
    TimePoint extraUntil = TimePoint::min();
    std::optional<TimePoint> fieldSince;  // since when the field has been seen without a break
    bool hadField = false;

    // Whether this sheet holds the overlay lifted now.
    bool update(const WindowSet& windows, Field field, TimePoint now);
};

// The process names of each kind.
const std::set<std::string_view>& promptOwners();
const std::set<std::string_view>& sheetOwners();
// None unless the path lies under "/System/"; then by its last component.
std::optional<Kind> kindOfPath(std::string_view path);

// Alpha, when present, above 0; bounds present with a width of at least minWidth (a missing
// width counts only when minWidth <= 0) and a height of at least minHeight (missing: 0).
bool isVisible(const WindowRecord& window, double minWidth, double minHeight);
// Windows of other processes than `self`, on layer 0, with a number, visible at 150 x 100.
WindowSet onScreenWindows(const WindowList& windows, pid_t self);
// Some window of one of `owners` is visible at 41 x 41.
bool anyVisibleWindow(const PidSet& owners, const WindowList& windows);
// The process owns a window visible at 100 x 10 at least twice as wide as high.
bool hasWideWindow(std::int32_t pid, const WindowList& windows);
PidSet ownersWithWideWindow(const PidSet& pids, const WindowList& windows);
PidSet ownerPIDs(const WindowSet& windows);

// What one check asks of the system.
class Probe {
public:
    virtual ~Probe() = default;
    // The process list as returned (ids 0 or below included); empty when it cannot be read.
    virtual std::vector<pid_t> processIds() = 0;
    virtual std::optional<std::string> executablePath(pid_t pid) = 0;
    virtual std::optional<TimePoint> startTime(pid_t pid) = 0;
    // The window list for a window-service option; empty when the service answers nothing.
    virtual WindowList windows(std::uint32_t option) = 0;
    // Whether the device-owner policy with biometrics or a watch cannot be evaluated.
    virtual bool biometricsUnavailable() = 0;
    virtual pid_t self() = 0;
};

// The probe over the platform layer (process information, the window list, LocalAuthentication).
class PlatformProbe : public Probe {
public:
    std::vector<pid_t> processIds() override;
    std::optional<std::string> executablePath(pid_t pid) override;
    std::optional<TimePoint> startTime(pid_t pid) override;
    WindowList windows(std::uint32_t option) override;
    bool biometricsUnavailable() override;
    pid_t self() override;
};

// The detector's memory across checks. Entries go only at a check during which their process is
// not alive; a non-system process is classified once and then skipped until it ends.
class Detector {
public:
    bool promptShowing(Probe& probe, TimePoint now);

    const std::unordered_map<pid_t, std::optional<Kind>>& kinds() const { return kinds_; }
    const std::unordered_map<pid_t, Sheet>& sheets() const { return sheets_; }
    const PidSet& authPIDs() const { return authPIDs_; }
    bool wideSeen() const { return wideSeen_; }

private:
    Field fieldOf(pid_t pid, const PidSet& wide, Probe& probe, TimePoint now);

    std::unordered_map<pid_t, std::optional<Kind>> kinds_;
    std::unordered_map<pid_t, Sheet> sheets_;
    PidSet authPIDs_;
    std::optional<std::pair<WindowSet, TimePoint>> lastWindows_;
    std::optional<std::pair<bool, TimePoint>> biometryCheck_;
    bool wideSeen_ = false;
};

// `SecurePrompts::promptShowing()`: the process-wide detector over the platform probe.
bool promptShowing(TimePoint now);

}  // namespace SecurePrompts
