#include "platform/PlistFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

plist::Dict read(const std::filesystem::path& file) {
    auto current = atomicfile::readWhole(file);
    if (current.status != atomicfile::Contents::Status::Read) return {};
    auto dict = decode(current.bytes);
    return dict ? std::move(*dict) : plist::Dict{};
}

void update(const std::filesystem::path& file, const std::function<void(plist::Dict&)>& change) {
    host::ensureDir(file.parent_path());
    std::string lockPath = file.string() + ".lock";
    atomicfile::Fd lock = atomicfile::openLockFile(lockPath);
    if (!lock) {
        report("Could not open the lock file " + lockPath + ": " + describe(errno));
        return;
    }
    if (!atomicfile::lockExclusive(lock)) {
        report("Could not lock " + lockPath + ": " + describe(errno));
        return;
    }

    auto current = atomicfile::readWhole(file);
    if (current.status == atomicfile::Contents::Status::Unreadable) {
        report("Could not read the preferences file " + file.string() + ": " +
               describe(current.error) + "; left it as it is and dropped the change");
        return;
    }
    plist::Dict dict;
    // Not a regular file, or too large to read: as malformed as bytes that hold no dictionary.
    bool malformed = current.status == atomicfile::Contents::Status::Refused;
    if (current.status == atomicfile::Contents::Status::Read) {
        auto decoded = decode(current.bytes);
        if (decoded) {
            dict = std::move(*decoded);
        } else {
            malformed = true;
        }
    }
    if (malformed) {
        auto kept = atomicfile::keepAside(file);
        if (!kept) {
            report("The preferences file " + file.string() +
                   " is malformed and could not be kept aside (" + describe(errno) +
                   "); left it as it is and dropped the change");
            return;
        }
        const std::string why = atomicfile::whyNotRead(current);
        report("The preferences file " + file.string() +
               (why.empty() ? " is malformed" : " " + why) + "; kept it as " + kept->string() +
               " and started the domain afresh");
    }

    plist::Dict before = dict;
    change(dict);
    if (!malformed && dict == before) return;

    std::string bytes = plist::toBinary(plist::Value(std::move(dict)));
    if (bytes.empty())
        report("Could not encode the preferences for " + file.string());
    else if (bytes.size() > host::limits::kMaxFileBytes ||
             !plist::withinBounds(bytes.data(), bytes.size()))
        // Written, it would read as malformed and cost the whole domain.
        report("The preferences for " + file.string() +
               " would grow past what a reader takes; dropped the change");
    else if (!atomicfile::replace(file, bytes))
        report("Could not write the preferences file " + file.string() + ": " + describe(errno));
}

}  // namespace platform::plistfile
