/*
 * Takes a downloaded image through hash, mount, identity, build and signature checks, then copies
 * the bundle out of it and exchanges that copy with the running one. install() drives the sequence
 * and throws at the first step that fails; the Run on its stack then undoes what was made so far.
 * Tools go through run(), which folds a failed start and a timeout into status -1, so callers need
 * only compare with 0. The mounted bundle is checked before anything is written beside the running
 * copy, and the signature is checked again on the staged copy, because that is the one swapped in.
 */
#include "update/UpdateInstaller.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QUuid>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Plist.h"
#include "platform/SystemTools.h"
#include "platform/Volume.h"

namespace update {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

constexpr const char* kDiskImageTool = "/usr/bin/hdiutil";
constexpr const char* kCodeSignTool = "/usr/bin/codesign";
constexpr const char* kCopyTool = "/usr/bin/ditto";
constexpr const char* kXattrTool = "/usr/bin/xattr";
constexpr const char* kQuarantine = "com.apple.quarantine";
constexpr const char* kImageBundleName = "Mirl Tove.app";
constexpr std::size_t kHashChunk = 1048576;

// Text of nothing but whitespace returns early, which keeps npos out of the arithmetic below. For
// " a b\n" first is 1 and the last kept index 3, so three characters, "a b", remain.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A file that cannot be opened, text that does not parse and a root that is no dictionary all give
// nullopt, so callers need a single test.
std::optional<plist::Dict> infoDictionary(const fs::path& bundle) {
    std::ifstream in(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    auto value = plist::parse(text.data(), text.size());
    if (!value || !value->asDict()) return std::nullopt;
    return *value->asDict();
}

// Keeps the text inside one quoted literal: a"b becomes "a\"b". Unescaped, a quote in the text
// would end the literal early and the rest would be read as requirement syntax.
std::string quotedRequirementString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The work folder, mount and staging copy of one run, removed on every way out.
class Run {
public:
    explicit Run(milliseconds limit) : limit_(limit) {}
    // The detach must come first: the mount point lies inside the work folder, and removing that
    // folder with the image still attached would descend into the mounted volume.
    ~Run() {
        if (attached_) UpdateInstaller::detach(mountPoint_, limit_);
        if (!staging_.empty()) UpdateInstaller::remove(staging_);
        if (!work_.empty()) UpdateInstaller::remove(work_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // A fresh folder of our own (mode 0700) with an empty mount point in it.
    void makeWorkFolder(const fs::path& temporary) {
        const fs::path work =
            temporary /
            ("mirl-update-" +
             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        // mkdir fails when the name already exists, so work_ is set only for a folder this run
        // created, and the destructor removes no other.
        if (::mkdir(work.c_str(), 0700) != 0) return;  // the attach then fails: mount
        work_ = work;
        ::mkdir((work / "mnt").c_str(), 0700);
    }
    fs::path mountPoint() const { return work_.empty() ? fs::path() : work_ / "mnt"; }
    void attached(const fs::path& mountPoint) {
        attached_ = true;
        mountPoint_ = mountPoint;
    }
    // A private folder beside the running bundle: nobody can put a name of theirs in its place.
    bool makeStagingFolder(const fs::path& parent, std::int64_t build) {
        // mkdtemp overwrites the six X in place, hence the writable string, and creates the folder
        // with mode 0700. For build 42 the name looks like .Mirl-update-42-a1B2c3, the shape
        // removeEarlierStaging() looks for.
        std::string pattern = (parent / (".Mirl-update-" + std::to_string(build) + "-XXXXXX"));
        if (!::mkdtemp(pattern.data())) return false;
        staging_ = pattern;
        return true;
    }
    const fs::path& stagingFolder() const { return staging_; }

private:
    milliseconds limit_;
    fs::path work_, mountPoint_, staging_;
    bool attached_ = false;
};

// Leftovers of an earlier run for this build: the plain staging name and our private folders.
void removeEarlierStaging(const fs::path& parent, std::int64_t build) {
    const std::string plain = ".Mirl-update-" + std::to_string(build) + ".app";
    const std::string prefix = ".Mirl-update-" + std::to_string(build) + "-";
    std::error_code ec;
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly six characters must follow the prefix, as mkdtemp makes them, so
        // .Mirl-update-42-notes stays. The hyphen closing the prefix keeps build 4 from matching
        // the folders of build 42.
        if (name == plain || (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6))
            UpdateInstaller::remove(it->path());
    }
}

// Says that the signature is intact, not whose it is; satisfies() adds that. A timeout gives -1
// and so counts as a failed check.
bool verifies(const fs::path& bundle, milliseconds limit) {
    return UpdateInstaller::run(kCodeSignTool, {"--verify", "--deep", "--strict", bundle.string()},
                                limit)
               .status == 0;
}

// The "=" after -R tells codesign that the requirement's text follows, not the name of a file
// holding it.
bool satisfies(const fs::path& bundle, const std::string& requirement, milliseconds limit) {
    return UpdateInstaller::run(
               kCodeSignTool,
               {"--verify", "--deep", "--strict", "-R=" + requirement, bundle.string()}, limit)
               .status == 0;
}

// Exchanges the two paths in one step where the file system can; else moves the old one aside
// and puts it back when the new one cannot take its place.
std::error_code swapIn(const fs::path& staged, const fs::path& running, const fs::path& aside) {
    // With the exchange there is no moment at which the running path names nothing. Afterwards the
    // staged path holds the old bundle.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, running.c_str(), RENAME_EXCHANGE) == 0)
        return {};
    // These two errors mean that the exchange is not supported here, so the two-step way is tried.
    // Any other error ends the swap with both bundles where they were.
    if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
    if (::rename(running.c_str(), aside.c_str()) != 0) return {errno, std::generic_category()};
    if (::rename(staged.c_str(), running.c_str()) != 0) {
        // Taken before the rename back, which may overwrite errno and hide why the swap failed.
        std::error_code error{errno, std::generic_category()};
        ::rename(aside.c_str(), running.c_str());
        return error;
    }
    return {};
}

}  // namespace

std::optional<std::int64_t> parseBuildNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus, so the plus is skipped by hand: "+42" gives 42.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end)) return std::nullopt;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Stopping short of the end means trailing characters, so "42a" and "4.2" are refused; a value
    // beyond 64 bits sets ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

namespace UpdateInstaller {

fs::path defaultTemporaryFolder() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : folder;
}

Failure Failure::download(const std::string& text) {
    return {Kind::download, "The download didn't finish (" + text + ")."};
}
Failure Failure::wrongBuild(std::int64_t found) {
    return {Kind::wrongBuild,
            "The download held a different build (" + std::to_string(found) + ")."};
}
Failure Failure::notWritable(const std::string& folder) {
    return {Kind::notWritable, "Mirl Tove can't replace itself at " + folder + "."};
}
Failure Failure::replace(const std::string& text) {
    return {Kind::replace, "Mirl Tove couldn't be replaced (" + text + ")."};
}
Failure Failure::checksum() {
    return {Kind::checksum, "The download was damaged. Try again."};
}
Failure Failure::mount() {
    return {Kind::mount, "The update couldn't be opened."};
}
Failure Failure::notMirl() {
    return {Kind::notMirl, "The download didn't contain Mirl Tove."};
}
Failure Failure::signature() {
    return {Kind::signature, "The new copy of Mirl Tove failed its signature check."};
}

// For a.b and S the text is: identifier "a.b" and certificate leaf = "S". Both conditions must
// hold.
std::string signerRequirement(const std::string& bundleID, const std::string& signer) {
    return "identifier " + quotedRequirementString(bundleID) +
           " and certificate leaf = " + quotedRequirementString(signer);
}

void install(const fs::path& dmg, const Release& release, const std::string& bundleID,
             const fs::path& replacing, const Options& options) {
    const milliseconds limit = options.toolTimeLimit;
    // 1. The image is the one the feed announced.
    QByteArray expected = QByteArray::fromStdString(release.sha256).toLower();
    // The comparison is exact and sha256() returns lowercase hex, so the announced hash was
    // lowered first. An image that differs is never attached.
    if (QByteArray::fromStdString(sha256(dmg)) != expected) throw Failure::checksum();
    // 2. This copy can be replaced where it is.
    const fs::path parent = replacing.parent_path();
    if (!canReplace(replacing)) throw Failure::notWritable(parent.string());

    // Lives until install() returns or throws, so each throw below passes through its destructor.
    // The limit applies to each tool run separately; the whole install can take several times as
    // long.
    Run run(limit);
    run.makeWorkFolder(options.temporaryFolder);
    const fs::path mountPoint = run.mountPoint();
    if (mountPoint.empty()) throw Failure::mount();
    // 3. Attach read-only at our own mount point.
    if (UpdateInstaller::run(kDiskImageTool,
                             {"attach", dmg.string(), "-nobrowse", "-readonly", "-noautoopen",
                              "-noverify", "-mountpoint", mountPoint.string()},
                             limit)
            .status != 0)
        throw Failure::mount();
    // Recorded before anything below can throw; otherwise the volume would stay mounted.
    run.attached(mountPoint);

    // 4. It holds this application: a real folder on the volume, not a link out of it.
    const fs::path incoming = mountPoint / kImageBundleName;
    struct stat st {};
    // lstat looks at the entry itself, where stat would follow a link and report its target's
    // type.
    if (::lstat(incoming.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw Failure::notMirl();
    auto info = infoDictionary(incoming);
    // Without a dictionary this iterator is only a placeholder; the condition below tests info
    // first, so it is never compared.
    auto identifier = info ? info->find("CFBundleIdentifier") : plist::Dict::iterator();
    if (!info || identifier == info->end() || !identifier->second.asString() ||
        *identifier->second.asString() != bundleID)
        throw Failure::notMirl();
    // 5. At the announced build.
    if (auto found = bundleBuild(incoming); found != release.build)
        throw Failure::wrongBuild(found);
    // 6. Validly signed, and by the party that signed this copy; a copy that names no
    // certificate (ad hoc, unsigned) still takes only the pinned signer's builds.
    if (!verifies(incoming, limit)) throw Failure::signature();
    // An ad hoc requirement names a hash of that exact code, which no update could meet. So a
    // requirement that mentions no certificate, or none at all, gives way to the pinned signer.
    auto current = designatedRequirement(replacing, limit);
    const std::string requirement = current && current->find("certificate") != std::string::npos
                                        ? *current
                                        : signerRequirement(bundleID, options.pinnedSigner);
    if (!satisfies(incoming, requirement, limit)) throw Failure::signature();

    // 7. Stage a copy beside the running one, in a folder made for this run.
    removeEarlierStaging(parent, release.build);
    // Made only after the cleanup above, which would match this folder's name and delete it.
    if (!run.makeStagingFolder(parent, release.build))
        throw Failure::replace(std::error_code(errno, std::generic_category()).message());
    // Staged under the same parent because a rename cannot cross file systems, and the temporary
    // folder may be on another one.
    const fs::path staged = run.stagingFolder() / replacing.filename();
    auto copy = UpdateInstaller::run(kCopyTool, {incoming.string(), staged.string()}, limit);
    if (copy.status != 0) throw Failure::replace(trimmed(copy.output));
    // 8. Clear the download mark; the copy must still be the signed one just before the swap.
    UpdateInstaller::run(kXattrTool, {"-dr", kQuarantine, staged.string()}, limit);
    // The result of clearing the mark is not used; these checks decide. They run on the files the
    // copy tool wrote, not on those in the image.
    if (!verifies(staged, limit) || !satisfies(staged, requirement, limit))
        throw Failure::signature();
    // 9. Swap; the old copy ends up in the staging folder, which the run removes.
    if (auto error = swapIn(staged, replacing, run.stagingFolder() / "previous"))
        throw Failure::replace(error.message());
}

bool canReplace(const fs::path& bundle) {
    const fs::path parent = bundle.parent_path();
    auto readOnly = platform::volume::isReadOnly(parent);
    // An empty answer counts the same as read-only. The parent matters as well as the bundle,
    // since the staging folder is created in it and the swap renames an entry of it.
    if (!readOnly || *readOnly) return false;
    return ::access(parent.c_str(), W_OK) == 0 && ::access(bundle.c_str(), W_OK) == 0;
}

std::string sha256(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure::checksum();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> chunk(kHashChunk);
    for (;;) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A read interrupted by a signal delivered nothing, so repeating it loses no bytes.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close, which may change errno.
            std::error_code error(errno, std::generic_category());
            ::close(fd);
            throw std::system_error(error, file.string());
        }
        if (n == 0) break;
        // Adds only the n bytes just read; after a short read the rest of the buffer still holds
        // older data.
        hash.addData(QByteArrayView(chunk.data(), n));
    }
    ::close(fd);
    return hash.result().toHex().toStdString();
}

// A missing plist, key or number gives 0, which cannot match an announced build above zero.
std::int64_t bundleBuild(const fs::path& bundle) {
    auto info = infoDictionary(bundle);
    if (!info) return 0;
    auto it = info->find("CFBundleVersion");
    if (it == info->end() || !it->second.asString()) return 0;
    return parseBuildNumber(*it->second.asString()).value_or(0);
}

std::optional<std::string> designatedRequirement(const fs::path& bundle, milliseconds limit) {
    auto result = run(kCodeSignTool, {"-d", "-r-", bundle.string()}, limit);
    if (result.status != 0) return std::nullopt;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        // The prefix is 14 characters long, so only the requirement after it is returned. Lines
        // that do not start with it are passed over.
        if (line.rfind("designated => ", 0) == 0) return line.substr(14);
    }
    return std::nullopt;
}

ToolRun run(const std::string& tool, const std::vector<std::string>& args, milliseconds limit) {
    auto result = platform::tools::run(tool, args, limit);
    if (result.startError != 0)
        return {-1, std::error_code(result.startError, std::generic_category()).message()};
    if (result.timedOut) return {-1, tool + " did not finish in time"};
    QString text = QString::fromUtf8(result.output);
    // The round trip exposes output that is not valid UTF-8: a lone byte 0xFF becomes U+FFFD,
    // three bytes when encoded again, so the texts differ and the output is dropped whole. The
    // status is kept either way.
    std::string output = text.toUtf8().toStdString() == result.output ? result.output : "";
    return {result.status, std::move(output)};
}

void detach(const fs::path& mountPoint, milliseconds limit) {
    // Each try has the full limit, so this can block for twice that time.
    if (run(kDiskImageTool, {"detach", mountPoint.string()}, limit).status != 0)
        run(kDiskImageTool, {"detach", mountPoint.string(), "-force"}, limit);
}

void remove(const fs::path& path) {
    std::error_code ec;
    // The error_code form does not throw on file system errors. Run's destructor needs that, as it
    // may run while a Failure is propagating. Symbolic links are deleted, not followed.
    fs::remove_all(path, ec);
}

}  // namespace UpdateInstaller
}  // namespace update
