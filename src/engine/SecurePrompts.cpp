/*
 * Decides at each check whether a system prompt is on screen, by combining two kinds of evidence.
 * Processes that draw their own prompts count while they have a visible window; remote-view
 * services get a Sheet, which watches for windows that appeared around the service's start and
 * limits how long they count. Detector::promptShowing() drops dead processes, classifies new ones,
 * then updates the sheets, and it saves the window list last as the "before" picture for the next
 * check. The system is reached through Probe, so the decisions depend only on its answers, the
 * time passed in and the remembered state.
 */
#include "engine/SecurePrompts.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/LocalAuth.h"
#include "platform/ProcInfo.h"

namespace SecurePrompts {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr std::string_view kAuthService = "LocalAuthenticationRemoteService";
constexpr double kSheetHold = 180;     // a sheet's hold, and the field's
constexpr double kAuthAgain = 30;      // a later new window of an authentication sheet
constexpr double kOwnersWindow = 3;    // only a service this young takes owners
constexpr double kRecentCheck = 2;     // a check this recent knows the windows before
constexpr double kBiometryFresh = 15;  // how long the biometrics answer is used again
constexpr std::uint32_t kOnScreenOption =
    platform::cg::kWindowListOptionOnScreenOnly | platform::cg::kWindowListExcludeDesktopElements;

double secondsBetween(TimePoint from, TimePoint to) {
    return std::chrono::duration_cast<Seconds>(to - from).count();
}

TimePoint after(TimePoint t, double seconds) {
    // The clock's ticks are integers, so fractional seconds need an explicit cast.
    return t + std::chrono::duration_cast<TimePoint::duration>(Seconds(seconds));
}

std::string_view lastComponent(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Sheet::Sheet(TimePoint since, std::optional<WindowSet> before, double again)
    : since(since), before(std::move(before)), again(again) {}

// Weighs evidence from weakest to strongest: the age of the process, then the windows of its
// owners, then the password field, which can override both. It changes state, so skipping a check
// can miss a new window or a break in the field.
bool Sheet::update(const WindowSet& windows, Field field, TimePoint now) {
    const double age = secondsBetween(since, now);
    bool held = age < kSheetHold;
    // Without an earlier window list nothing can be called new, and the age alone decides: the
    // sheet holds for its first 180 s.
    if (before) {
        WindowSet fresh;
        for (const Window& w : windows)
            if (!before->contains(w)) fresh.insert(w);
        // Owners are taken once, from the first new windows seen while the service is under 3 s
        // old. Windows that other processes open later are therefore not attributed to this
        // prompt.
        if (owners.empty() && age < kOwnersWindow) owners = ownerPIDs(fresh);
        if (!owners.empty()) {
            WindowSet extraNow;
            for (const Window& w : fresh)
                if (owners.contains(w.owner)) extraNow.insert(w);
            const bool another = std::any_of(extraNow.begin(), extraNow.end(),
                                             [&](const Window& w) { return !extra.contains(w); });
            // Only a window absent from the last check moves the deadline, and it replaces the old
            // one. For an authentication sheet, a window at 1 s holds until 181 s; another at 60 s
            // sets the deadline to 90 s.
            if (another) extraUntil = after(now, age < kOwnersWindow ? kSheetHold : again);
            // Replaced, not merged: a window that closes and returns counts as new again, and the
            // hold ends once none is left.
            extra = std::move(extraNow);
            held = !extra.empty() && now < extraUntil;
        }
    }
    switch (field) {
        case Field::shown:
            if (!fieldSince) fieldSince = now;
            hadField = true;
            // A visible field holds by itself, whatever the windows say, but for at most 180 s
            // without a break.
            return secondsBetween(*fieldSince, now) < kSheetHold;
        case Field::none:
            fieldSince.reset();
            // A known absence of the field leaves only the opening seconds, when it may not have
            // appeared yet. Once a field has been seen, its disappearance ends the hold at once.
            return age < kOwnersWindow && !hadField && held;
        case Field::unknown:
            fieldSince.reset();
            return held;
    }
    return held;
}

const std::set<std::string_view>& promptOwners() {
    static const std::set<std::string_view> names{"coreautha",
                                                  "SecurityAgent",
                                                  "UserNotificationCenter",
                                                  "UniversalAccessControl",
                                                  "AuthorizationPromptService",
                                                  "CoreServicesUIAgent",
                                                  "storeuid"};
    return names;
}

const std::set<std::string_view>& sheetOwners() {
    static const std::set<std::string_view> names{
        kAuthService, "com.apple.PassKit.PaymentAuthorizationUIExtension",
        "com.apple.PassKitUIXPCService", "AMSUIPaymentViewService_macOS",
        "AMSUIAuthenticationViewService_macOS"};
    return names;
}

std::optional<Kind> kindOfPath(std::string_view path) {
    if (!path.starts_with("/System/")) return std::nullopt;
    const std::string_view name = lastComponent(path);
    if (promptOwners().contains(name)) return Kind::window;
    if (sheetOwners().contains(name)) return Kind::sheet;
    return std::nullopt;
}

bool isVisible(const WindowRecord& window, double minWidth, double minHeight) {
    // A missing alpha passes; the negated test also rejects NaN.
    if (window.alpha && !(*window.alpha > 0)) return false;
    if (!window.bounds) return false;
    const auto& b = *window.bounds;
    const bool wideEnough = b.width ? *b.width >= minWidth : minWidth <= 0;
    return wideEnough && b.height.value_or(0) >= minHeight;
}

WindowSet onScreenWindows(const WindowList& windows, pid_t self) {
    WindowSet out;
    for (const WindowRecord& w : windows) {
        // A missing layer compares unequal to 0, so such a window is skipped too.
        if (!w.ownerPID || *w.ownerPID == self || w.layer != 0 || !w.number) continue;
        if (isVisible(w, 150, 100)) out.insert({*w.number, *w.ownerPID});
    }
    return out;
}

bool anyVisibleWindow(const PidSet& owners, const WindowList& windows) {
    return std::any_of(windows.begin(), windows.end(), [&](const WindowRecord& w) {
        return w.ownerPID && owners.contains(*w.ownerPID) && isVisible(w, 41, 41);
    });
}

bool hasWideWindow(std::int32_t pid, const WindowList& windows) {
    return std::any_of(windows.begin(), windows.end(), [&](const WindowRecord& w) {
        // isVisible() must come first: with a minimum width of 100 it passes only windows that
        // have bounds and a width, which the next line dereferences. A 200 x 100 window qualifies,
        // a 190 x 100 one does not.
        return w.ownerPID == pid && isVisible(w, 100, 10) &&
               *w.bounds->width >= 2 * w.bounds->height.value_or(0);
    });
}

PidSet ownersWithWideWindow(const PidSet& pids, const WindowList& windows) {
    PidSet out;
    for (std::int32_t pid : pids)
        if (hasWideWindow(pid, windows)) out.insert(pid);
    return out;
}

PidSet ownerPIDs(const WindowSet& windows) {
    PidSet out;
    for (const Window& w : windows) out.insert(w.owner);
    return out;
}

Field Detector::fieldOf(pid_t pid, const PidSet& wide, Probe& probe, TimePoint now) {
    // Not finding a wide window means something only after one has been seen for some
    // authentication process; until then the answer stays unknown.
    if (!authPIDs_.contains(pid) || !wideSeen_) return Field::unknown;
    if (wide.contains(pid)) return Field::shown;
    if (!biometryCheck_ || !(secondsBetween(biometryCheck_->second, now) < kBiometryFresh))
        biometryCheck_ = std::pair{probe.biometricsUnavailable(), now};
    // While biometrics or a watch can be used, a sheet without a wide window may still be waiting
    // for them, so the field counts as absent only when they are unavailable.
    return biometryCheck_->first ? Field::none : Field::unknown;
}

bool Detector::promptShowing(Probe& probe, TimePoint now) {
    std::vector<pid_t> live = probe.processIds();
    std::erase_if(live, [](pid_t pid) { return pid <= 0; });
    // Returns before the pruning below, so one failed listing does not wipe the remembered
    // processes.
    if (live.empty()) return false;
    // alive() uses a binary search, which needs sorted ids.
    std::sort(live.begin(), live.end());
    auto alive = [&](pid_t pid) { return std::binary_search(live.begin(), live.end(), pid); };
    std::erase_if(kinds_, [&](const auto& entry) { return !alive(entry.first); });
    std::erase_if(sheets_, [&](const auto& entry) { return !alive(entry.first); });
    std::erase_if(authPIDs_, [&](pid_t pid) { return !alive(pid); });

    const WindowList listed = probe.windows(kOnScreenOption);
    const WindowSet on = onScreenWindows(listed, probe.self());
    std::optional<WindowSet> before;
    // An older list would make unrelated windows opened since then look like part of the prompt.
    if (lastWindows_ && secondsBetween(lastWindows_->second, now) < kRecentCheck)
        before = lastWindows_->first;

    PidSet windowKind;
    for (pid_t pid : live) {
        auto known = kinds_.find(pid);
        if (known != kinds_.end()) {
            if (known->second == Kind::window) windowKind.insert(pid);
            continue;
        }
        const auto path = probe.executablePath(pid);
        // Nothing is stored for an unreadable path, so the next check asks again.
        if (!path) continue;
        // Still being launched: what it becomes shows at a later check.
        if (path->ends_with("/xpcproxy") || *path == "/sbin/launchd") continue;
        const auto kind = kindOfPath(*path);
        // Stored even when the kind is empty, which spares ordinary processes another path lookup
        // at every check.
        kinds_.emplace(pid, kind);
        if (kind == Kind::window) windowKind.insert(pid);
        if (kind != Kind::sheet) continue;
        double again = kSheetHold;
        if (lastComponent(*path) == kAuthService) {
            authPIDs_.insert(pid);
            again = kAuthAgain;
        }
        const auto started = probe.startTime(pid);
        // Clipping to now keeps the age from starting negative. A service that started 10 minutes
        // before it was first seen has an age of 600 s, so it takes no owners and holds only if a
        // field shows.
        const TimePoint since = started ? std::min(*started, now) : now;
        sheets_.insert_or_assign(pid, Sheet(since, before, again));
    }

    bool result = anyVisibleWindow(windowKind, listed);
    PidSet wide;
    if (!authPIDs_.empty()) {
        // This list also covers windows that are off screen, and is fetched only while an
        // authentication process lives.
        wide = ownersWithWideWindow(authPIDs_, probe.windows(platform::cg::kWindowListOptionAll));
        // Set before the sheets are updated, since fieldOf() reads it in this same check.
        if (!wide.empty()) wideSeen_ = true;
    }
    for (auto& [pid, sheet] : sheets_) {
        // Every sheet is updated at every check, also once the answer is known.
        const bool holds = sheet.update(on, fieldOf(pid, wide, probe, now), now);
        result = result || holds;
    }
    // Must follow the creation of new sheets, which need the previous list.
    lastWindows_ = std::pair{on, now};
    return result;
}

std::vector<pid_t> PlatformProbe::processIds() {
    const int count = platform::procinfo::listAllPids(nullptr, 0);
    // The 64 spare slots leave room for processes that start between the two calls; the second
    // call's count sets the final size, and a failure gives an empty list.
    std::vector<pid_t> ids(static_cast<std::size_t>(std::max(count, 0) + 64));
    const int got = platform::procinfo::listAllPids(ids.data(), static_cast<int>(ids.size()));
    ids.resize(static_cast<std::size_t>(std::max(got, 0)));
    return ids;
}

std::optional<std::string> PlatformProbe::executablePath(pid_t pid) {
    char buffer[platform::procinfo::kPathMax];
    const int length = platform::procinfo::pidPath(pid, buffer, sizeof buffer);
    if (length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<TimePoint> PlatformProbe::startTime(pid_t pid) {
    const auto start = platform::procinfo::startTime(pid);
    // Beyond what a TimePoint holds (a start centuries ahead): no usable answer, so the sheet
    // starts now, as it would with the start time clipped to now.
    constexpr std::int64_t kLimit =
        std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count() - 1;
    // The second taken off kLimit leaves room for the microseconds added below.
    if (!start || start->seconds < -kLimit || start->seconds > kLimit) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::seconds(start->seconds) + std::chrono::microseconds(start->microseconds)));
}

WindowList PlatformProbe::windows(std::uint32_t option) {
    return platform::cg::windowListCopyWindowInfo(option).value_or(WindowList{});
}

bool PlatformProbe::biometricsUnavailable() {
    return !platform::localauth::canEvaluatePolicy(
        platform::localauth::kPolicyDeviceOwnerAuthenticationWithBiometricsOrWatch);
}

pid_t PlatformProbe::self() {
    return ::getpid();
}

bool promptShowing(TimePoint now) {
    // Held by a pointer that is not deleted, so no destructor runs at exit. The probe keeps no
    // state and can be made anew for each call.
    static Detector* detector = new Detector;  // for the life of the process
    PlatformProbe probe;
    return detector->promptShowing(probe, now);
}

}  // namespace SecurePrompts
