#include "platform/PlistFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "host/AtomicFile.h"
#include "host/Limits.h"
#include "host/Root.h"
#include "platform/UnifiedLog.h"

namespace platform::plistfile {

namespace {

namespace atomicfile = host::atomicfile;

constexpr const char* kSubsystem = "app.mirl.platform";
constexpr const char* kCategory = "defaults";

void report(const std::string& message) {
    unifiedlog::log(kSubsystem, kCategory, message);
    std::fprintf(stderr, "mirl: %s\n", message.c_str());
}

std::string describe(int error) {
    return std::strerror(error);
}

}  // namespace

std::optional<plist::Dict> decode(std::string_view bytes) {
    auto value = plist::parse(bytes.data(), bytes.size());
    if (!value) return std::nullopt;
    auto* dict = value->asDict();
    if (!dict) return std::nullopt;
    return std::move(*dict);
}

bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

Changes changesBetween(const plist::Dict& before, const plist::Dict& after) {
    Changes changes;
    for (const auto& [key, value] : before)
        if (!after.contains(key)) changes.emplace(key, std::nullopt);
    for (const auto& [key, value] : after)
        if (auto it = before.find(key); it == before.end() || !(it->second == value))
            changes.emplace(key, value);
    return changes;
}

void applyChanges(plist::Dict& dict, const Changes& changes) {
    for (const auto& [key, value] : changes) {
        if (value)
            dict.insert_or_assign(key, *value);
        else
            dict.erase(key);
    }
}

namespace {

// What this process knows of one file.
struct Known {
    std::string bytes;  // the file as last read or written (empty: an empty domain)
    Changes unsaved;    // this process's changes the file does not hold
    bool toldFailure = false;
};

struct Memory {
    std::mutex mutex;
    std::map<std::string, Known> files;
};

Memory& memory() {
    static Memory* m = new Memory;  // never destroyed: writes may come during exit
    return *m;
}

// What the file holds as a domain: its dictionary, an empty one when it is missing, nullopt when
// it holds none or cannot be read.
std::optional<plist::Dict> domainIn(const atomicfile::Contents& file) {
    if (file.status == atomicfile::Contents::Status::Missing) return plist::Dict{};
    if (file.status != atomicfile::Contents::Status::Read) return std::nullopt;
    return decode(file.bytes);
}

}  // namespace

plist::Dict read(const std::filesystem::path& file) {
    auto current = atomicfile::readWhole(file);
    std::optional<plist::Dict> held = domainIn(current);
    Memory& m = memory();
    std::lock_guard lock(m.mutex);
    auto [it, first] = m.files.try_emplace(file.string());
    Known& known = it->second;
    plist::Dict dict;
    if (held) {
        dict = std::move(*held);
        known.bytes = std::move(current.bytes);
    } else if (!first) {
        dict = decode(known.bytes).value_or(plist::Dict{});
    }
    applyChanges(dict, known.unsaved);
    return dict;
}

void update(const std::filesystem::path& file, const std::function<void(plist::Dict&)>& change) {
    host::ensureDir(file.parent_path());
    // Why the change cannot go into the file; empty while it can.
    std::string cannot;
    std::string lockPath = file.string() + ".lock";
    atomicfile::Fd lock = atomicfile::openLockFile(lockPath);
    if (!lock)
        cannot = "Could not open the lock file " + lockPath + ": " + describe(errno);
    else if (!atomicfile::lockExclusive(lock))
        cannot = "Could not lock " + lockPath + ": " + describe(errno);

    // Read even without the lock: what is changed is still the domain as the file holds it.
    auto current = atomicfile::readWhole(file);
    const std::optional<plist::Dict> held = domainIn(current);
    bool first = false;
    Known known;
    {
        Memory& m = memory();
        std::lock_guard guard(m.mutex);
        auto [it, added] = m.files.try_emplace(file.string());
        first = added;
        known = it->second;
    }

    plist::Dict dict;
    bool keptAsideFirst = false;
    if (held) {
        dict = *held;
    } else if (first && current.status == atomicfile::Contents::Status::Unreadable) {
        // It may hold a sound domain this process was never able to see: not ours to replace.
        if (cannot.empty())
            cannot = "Could not read the preferences file " + file.string() + ": " +
                     describe(current.error) + "; left it as it is";
    } else {
        keptAsideFirst = true;
        if (!first) dict = decode(known.bytes).value_or(plist::Dict{});
    }
    applyChanges(dict, known.unsaved);
    const plist::Dict before = dict;
    change(dict);
    Changes unsaved = known.unsaved;
    for (auto& [key, value] : changesBetween(before, dict)) unsaved.insert_or_assign(key, value);

    std::string written;
    const bool alreadyHeld = held && dict == *held;
    if (alreadyHeld) {
        cannot.clear();  // nothing to put in the file
        written = std::move(current.bytes);
    } else if (cannot.empty()) {
        written = plist::toBinary(plist::Value(dict));
        if (written.empty()) {
            report("Could not encode the preferences for " + file.string());
            return;
        }
        if (written.size() > host::limits::kMaxFileBytes ||
            !plist::withinBounds(written.data(), written.size())) {
            // Written, it would read as malformed and cost the whole domain.
            report("The preferences for " + file.string() +
                   " would grow past what a reader takes; dropped the change");
            return;
        }
        if (keptAsideFirst) {
            if (auto kept = atomicfile::keepAside(file)) {
                const std::string why = atomicfile::whyNotRead(current);
                report("The preferences file " + file.string() +
                       (why.empty() ? " is malformed" : " " + why) + "; kept it as " +
                       kept->string() +
                       (first ? " and started the domain afresh"
                              : " and wrote back what this process holds of it"));
            } else if (errno != ENOENT) {  // gone meanwhile: nothing to keep
                cannot = "The preferences file " + file.string() +
                         " holds no domain and could not be kept aside (" + describe(errno) +
                         "); left it as it is";
            }
        }
        if (cannot.empty() && !atomicfile::replace(file, written))
            cannot =
                "Could not write the preferences file " + file.string() + ": " + describe(errno);
    }

    Memory& m = memory();
    std::lock_guard guard(m.mutex);
    Known& now = m.files[file.string()];
    if (cannot.empty()) {
        now.bytes = std::move(written);
        // What it held when this write began is in the file now.
        for (const auto& [key, value] : known.unsaved)
            if (auto it = now.unsaved.find(key); it != now.unsaved.end() && it->second == value)
                now.unsaved.erase(it);
        now.toldFailure = false;
        return;
    }
    if (held) now.bytes = std::move(current.bytes);
    for (auto& [key, value] : unsaved) now.unsaved.insert_or_assign(key, std::move(value));
    if (!std::exchange(now.toldFailure, true))
        report(cannot + "; kept the change in memory and will write it with the next one");
}

}  // namespace platform::plistfile
