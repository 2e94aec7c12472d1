#include "platform/Workspace.h"

#include <unistd.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <thread>

#include "host/OpenedURLs.h"
#include "host/Root.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Bundle.h"
#include "platform/Process.h"

// The state's "applications" plus this process. An entry with a "pid" stands for that process
// and is reported while it lives; an entry without one is a simulated application, running until
// it is removed, and is reported with pid 0 (no process of ours).

namespace platform::workspace {
namespace {

using host::Json;
namespace values = host::values;

std::string selfName() {
    if (auto info = bundle::infoDictionary()) {
        for (const char* key : {"CFBundleName", "CFBundleExecutable"}) {
            auto it = info->find(key);
            if (it != info->end() && it->second.asString() && !it->second.asString()->empty())
                return *it->second.asString();
        }
    }
    return bundle::executablePath().filename().string();
}

// "accessory" and "prohibited" as named; anything else (or nothing) is a regular application.
ActivationPolicy policyOf(const std::string* name) {
    if (name && *name == "accessory") return ActivationPolicy::Accessory;
    if (name && *name == "prohibited") return ActivationPolicy::Prohibited;
    return ActivationPolicy::Regular;
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
    std::vector<RunningApplication> apps;
    const pid_t self = ::getpid();
    const auto selfIdentifier = bundle::mainIdentifier();
    Json state = host::read();
    if (const Json* list = values::member(state, "applications"); list && list->is_array()) {
        for (const Json& entry : *list) {
            const std::string* identifier =
                values::string(values::member(entry, "bundleIdentifier"));
            if (!identifier) continue;
            const std::string* name = values::string(values::member(entry, "name"));
            pid_t pid = 0;
            if (const Json* pidValue = values::member(entry, "pid")) {
                auto p = values::integer(pidValue);
                // kill() reads 0 and negative ids as process groups: such an entry is no process.
                if (!p || *p <= 0 || *p > INT32_MAX) continue;
                pid = static_cast<pid_t>(*p);
                if (pid == self && selfIdentifier) continue;  // reported below, once
                if (!process::isAlive(pid)) continue;         // a zombie has ended too
            }
            apps.push_back({pid, *identifier, name ? *name : std::string(),
                            policyOf(values::string(values::member(entry, "activationPolicy")))});
        }
    }
    if (selfIdentifier) apps.push_back({self, *selfIdentifier, selfName()});
    return apps;
}

std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier) {
    std::vector<RunningApplication> matching;
    for (auto& app : runningApplications())
        if (app.bundleIdentifier == bundleIdentifier) matching.push_back(std::move(app));
    return matching;
}

std::optional<RunningApplication> frontmostApplication() {
    const auto front = host::get("frontmost");
    const std::string* identifier = front ? values::string(&*front) : nullptr;
    if (!identifier || identifier->empty()) return std::nullopt;
    auto apps = runningApplications(*identifier);
    if (apps.empty()) return std::nullopt;
    return std::move(apps.front());
}

namespace {

std::string infoString(const plist::Dict& info, const char* key) {
    auto it = info.find(key);
    if (it == info.end() || !it->second.asString()) return {};
    return *it->second.asString();
}

}  // namespace

std::filesystem::path applicationsDirectory() {
    return host::root() / "Applications";
}

BundleInfo bundleInfo(const std::filesystem::path& bundle) {
    namespace fs = std::filesystem;
    const plist::Dict info = bundle::infoDictionaryOf(bundle).value_or(plist::Dict{});
    BundleInfo result;
    result.identifier = infoString(info, "CFBundleIdentifier");
    std::string icon = infoString(info, "CFBundleIconFile");
    if (!icon.empty() && icon.find('/') == std::string::npos) {
        // A name without an extension is an icon family, as on the Mac, or a plain PNG.
        const fs::path named = bundle / "Contents" / "Resources" / icon;
        std::vector<fs::path> candidates{named};
        if (!named.has_extension()) {
            candidates = {named, named};
            candidates[0] += ".icns";
            candidates[1] += ".png";
        }
        std::error_code ec;
        for (const fs::path& file : candidates)
            if (fs::is_regular_file(file, ec)) {
                result.icon = file;
                break;
            }
    }
    return result;
}

bool isApplicationBundle(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
    return folder.extension() == ".app" && std::filesystem::is_directory(folder, ec);
}

std::optional<std::filesystem::path> urlForApplication(const std::string& bundleIdentifier) {
    namespace fs = std::filesystem;
    if (bundleIdentifier.empty()) return std::nullopt;
    std::error_code ec;
    std::vector<fs::path> bundles;
    // A folder that fails while it is listed ends the list there, as one that cannot be opened
    // gives none.
    for (auto it = fs::directory_iterator(applicationsDirectory(), ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (isApplicationBundle(it->path())) bundles.push_back(it->path());
    std::sort(bundles.begin(), bundles.end());
    for (const auto& bundle : bundles)
        if (bundleInfo(bundle).identifier == bundleIdentifier) return bundle;
    return std::nullopt;
}

namespace {

// A scheme: a letter, then letters, digits, "+", "-" or ".", up to the first ":".
bool hasScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    return std::all_of(url.begin(), url.begin() + long(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::optional<std::filesystem::path> desktopOpener() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const char* path = std::getenv("PATH");
    if (!desktop || !*desktop || !path) return std::nullopt;
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const auto candidate = std::filesystem::path(dir) / "xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool open(const std::string& url) {
    if (!hasScheme(url)) return false;
    host::openedurls::record(url);
    if (const auto opener = desktopOpener()) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const auto child = process::spawn(
            opener->string(), {url}, {.ownProcessGroup = true, .stdoutFd = null, .stderrFd = null});
        if (null >= 0) ::close(null);
        // The opener hands the URL on and ends soon; it is reaped aside, never waited for here.
        if (child.ok()) std::thread([pid = child.pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
    return true;
}

}  // namespace platform::workspace
