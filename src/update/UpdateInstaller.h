#pragma once
// Replaces the running bundle with the one inside a downloaded disk image, after proving that
// the image is the one the feed announced, that it holds this application at the announced
// build, and that its signature is valid and from the expected signer. Runs synchronously;
// install() either returns with the new bundle in place or throws (Failure, or the read error
// of the image as std::system_error) with the running copy untouched. Every path of a run
// removes its work folder, mount and staging copy (a volume that will not detach even with
// -force, and a folder that cannot be removed, are left).
//
// The signer check is never skipped: the new bundle must satisfy the running copy's designated
// requirement when that names a certificate, and the pinned requirement otherwise (an ad-hoc
// or unsigned running copy). Every tool run has a time limit; a tool that overruns it fails its
// step.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "update/Release.h"

namespace update {

namespace UpdateInstaller {

class Failure : public std::runtime_error {
public:
    enum class Kind {
        download,
        wrongBuild,
        notWritable,
        replace,
        checksum,
        mount,
        notMirl,
        signature
    };

    static Failure download(const std::string& text);
    static Failure wrongBuild(std::int64_t found);
    static Failure notWritable(const std::string& folder);
    static Failure replace(const std::string& text);
    static Failure checksum();
    static Failure mount();
    static Failure notMirl();
    static Failure signature();

    Kind kind() const { return kind_; }

private:
    Failure(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind_;
};

// The system's temporary folder, "/tmp" when TMPDIR names no folder. Never throws: the checker
// makes its options at launch.
std::filesystem::path defaultTemporaryFolder();

struct Options {
    std::chrono::milliseconds toolTimeLimit = std::chrono::minutes(10);
    // Who must have signed the new copy when the running one names no certificate.
    std::string pinnedSigner = MIRL_UPDATE_SIGNER;
    std::filesystem::path temporaryFolder = defaultTemporaryFolder();
};

// The designated requirement naming `signer` for the bundle identifier.
std::string signerRequirement(const std::string& bundleID, const std::string& signer);

void install(const std::filesystem::path& dmg, const Release& release, const std::string& bundleID,
             const std::filesystem::path& replacing, const Options& options = {});

// The bundle's parent folder is on a volume known to be writable, that folder is writable by
// this user and so is the bundle. Any doubt answers false.
bool canReplace(const std::filesystem::path& bundle);

// Lowercase hex SHA-256 of the file, read in 1 MiB chunks. Throws checksum when the file cannot
// be opened, std::system_error when a read fails.
std::string sha256(const std::filesystem::path& file);

// CFBundleVersion of the bundle's Contents/Info.plist as a decimal integer; 0 for anything else.
std::int64_t bundleBuild(const std::filesystem::path& bundle);

// `codesign -d -r-`'s designated requirement; nullopt when it fails or prints none.
std::optional<std::string> designatedRequirement(const std::filesystem::path& bundle,
                                                 std::chrono::milliseconds limit);

struct ToolRun {
    int status = -1;  // -1: could not start, or ran out of time
    std::string output;
};
ToolRun run(const std::string& tool, const std::vector<std::string>& args,
            std::chrono::milliseconds limit);

// Detaches the mount point, with -force when the first try fails (that result is ignored).
void detach(const std::filesystem::path& mountPoint, std::chrono::milliseconds limit);

// Removes a file or folder tree; errors are ignored.
void remove(const std::filesystem::path& path);

}  // namespace UpdateInstaller

// A decimal integer with an optional leading sign, nothing else; nullopt on overflow.
std::optional<std::int64_t> parseBuildNumber(const std::string& text);

}  // namespace update
