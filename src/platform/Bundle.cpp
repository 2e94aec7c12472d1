/*
 * Works out which application bundle the process runs from and what that bundle says about itself.
 * The running executable's path is the root: the enclosing bundle is derived from it, and the
 * property list, the identifier and the lookups of neighbouring files from that bundle. The path
 * and the parsed dictionary are function-local statics, filled on first use and constant
 * afterwards, while the identifier is worked out on each call so that a test override can take
 * effect at any time.
 */
#include "platform/Bundle.h"

#include <unistd.h>

#include <mutex>
#include <system_error>

#include "host/AtomicFile.h"

namespace platform::bundle {

namespace {

namespace fs = std::filesystem;

std::mutex overrideMutex;
// Two levels: the outer one tells whether an override is set, the inner one is its answer. An
// override of nullopt thus means "no identifier" and still keeps mainIdentifier() from consulting
// the bundle.
std::optional<std::optional<std::string>> identifierOverride;

fs::path readExecutablePath() {
    std::error_code ec;
    auto path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : path;
}

std::optional<plist::Dict> readInfoDictionary() {
    auto bundlePath = enclosingBundlePath();
    if (!bundlePath) return std::nullopt;
    return infoDictionaryOf(*bundlePath);
}

std::optional<fs::path> existing(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    return std::nullopt;
}

// The pointer leads into dict, so it is good only while the caller keeps that dictionary.
const std::string* stringEntry(const plist::Dict& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second.asString();
}

}  // namespace

std::optional<plist::Dict> infoDictionaryOf(const std::filesystem::path& bundle) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return std::nullopt;
    // The guard reads it too: through the reader that never waits on an odd file.
    auto file = host::atomicfile::readWhole(bundle / "Contents" / "Info.plist");
    if (file.status != host::atomicfile::Contents::Status::Read) return std::nullopt;
    auto value = plist::parse(file.bytes.data(), file.bytes.size());
    if (!value || !value->asDict()) return std::nullopt;
    return *value->asDict();
}

// The executable and its Info.plist are taken once, as the system does at launch: a bundle
// swapped on disk by an update does not change what the running process is.
fs::path executablePath() {
    static const fs::path path = readExecutablePath();
    return path;
}

std::optional<fs::path> enclosingBundlePath() {
    auto macos = executablePath().parent_path();
    auto contents = macos.parent_path();
    auto app = contents.parent_path();
    // /x/A.app/Contents/MacOS/a gives /x/A.app. An executable path that could not be read is empty
    // and ends here too.
    if (macos.filename() != "MacOS" || contents.filename() != "Contents" ||
        app.extension() != ".app")
        return std::nullopt;
    return app;
}

std::optional<std::string> mainIdentifier() {
    {
        std::lock_guard lock(overrideMutex);
        if (identifierOverride) return *identifierOverride;
    }
    auto info = infoDictionary();
    if (!info) return std::nullopt;
    auto executable = stringEntry(*info, "CFBundleExecutable");
    auto identifier = stringEntry(*info, "CFBundleIdentifier");
    // A helper beside the main executable reads the same Info.plist: with CFBundleExecutable "A",
    // a process named "helper" gets nullopt here.
    if (!executable || !identifier || *executable != executablePath().filename().string())
        return std::nullopt;
    return *identifier;
}

std::optional<plist::Dict> infoDictionary() {
    static const std::optional<plist::Dict> info = readInfoDictionary();
    return info;
}

std::optional<fs::path> auxiliaryExecutable(const std::string& name) {
    auto app = enclosingBundlePath();
    if (!app || name.empty()) return std::nullopt;
    return existing(*app / "Contents" / "MacOS" / name);
}

std::optional<fs::path> resource(const std::string& name) {
    auto app = enclosingBundlePath();
    if (!app || name.empty()) return std::nullopt;
    return existing(*app / "Contents" / "Resources" / name);
}

void setMainIdentifierForTesting(std::optional<std::string> identifier) {
    std::lock_guard lock(overrideMutex);
    identifierOverride.emplace(std::move(identifier));
}

}  // namespace platform::bundle
