/*
 * Imitates a handful of Mac command-line tools on an ordinary file system. run() first applies the
 * state's "tools" settings, then hands the arguments to the function for that name, which parses
 * them, writes to the caller's two streams and returns the exit status. An attached disk image is
 * a real folder: attach extracts the files, marks them and takes write permission away, and
 * records the folder in the state's "mounts". Detach acts only on folders found in that list, so
 * both must spell a path the same way, which key() sees to. Signing, image packing and the record
 * of opened URLs are left to their own modules.
 */
#include "host/StandInTools.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/CodeSignature.h"
#include "host/DiskImage.h"
#include "host/OpenedURLs.h"
#include "host/State.h"
#include "host/Values.h"

namespace host::tools {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Holds references, so copies write to the same two streams.
struct Io {
    std::ostream& out;
    std::ostream& err;
};

// One spelling for each mount point, so that detach finds what attach recorded: with x a plain
// folder, "/tmp/x/../mnt" and "/tmp/mnt" both give "/tmp/mnt". A path that cannot be resolved is
// only tidied as text.
std::string key(const fs::path& path) {
    std::error_code ec;
    auto canonical = fs::weakly_canonical(path, ec);
    return (ec ? path : canonical).lexically_normal().string();
}

// Write permission off everything below and at `dir` (read-only volume), or owner write back on.
void setWritable(const fs::path& dir, bool writable) {
    auto apply = [writable](const fs::path& p) {
        struct stat st {};
        // chmod follows links, so a link is left alone; otherwise the mode of its target, perhaps
        // outside `dir`, would change.
        if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
        mode_t mode = st.st_mode & 07777;
        // Sealing turns 0775 into 0555, and opening that up again gives 0755: only the owner's
        // write bit comes back.
        mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(0222));
        ::chmod(p.c_str(), mode);
    };
    std::error_code ec;
    if (writable) apply(dir);  // parents first when opening up, children first when sealing
    std::vector<fs::path> entries;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (writable) apply(it->path());  // so the iterator can descend
        entries.push_back(it->path());
    }
    if (!writable) {
        // The iterator lists a folder before what it holds, so going backwards reaches the
        // contents first.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) apply(*it);
        apply(dir);
    }
}

// Removing an entry needs write permission on the folder that holds it, hence the unsealing first.
// `dir` itself stays, as the mount point belongs to the caller.
void clearDirectory(const fs::path& dir) {
    setWritable(dir, true);
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec))
        fs::remove_all(it->path(), ec);
}

// As on the Mac, what comes out of a quarantined image carries the image's quarantine mark.
void markQuarantined(const fs::path& image, const fs::path& mountPoint) {
    // Linux keeps ordinary programs' attributes under "user.". The xattr tool below adds the same
    // prefix, so a mark written with it is found here.
    constexpr const char* kAttribute = "user.com.apple.quarantine";
    char value[1024];
    const ssize_t length = ::getxattr(image.c_str(), kAttribute, value, sizeof value);
    // An image without the mark leaves its contents unmarked.
    if (length < 0) return;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(mountPoint, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // Linux does not allow "user." attributes on symbolic links.
        if (!it->is_symlink(ec))
            ::lsetxattr(it->path().c_str(), kAttribute, value, std::size_t(length), 0);
    }
}

// `mountPoint` must come from key(), as the comparison is by exact text. A missing or non-array
// "mounts" means nothing is mounted.
bool isMounted(const Json& state, const std::string& mountPoint) {
    const Json* mounts = values::member(state, "mounts");
    return mounts && mounts->is_array() &&
           std::find(mounts->begin(), mounts->end(), Json(mountPoint)) != mounts->end();
}

int hdiutil(const Args& args, Io io) {
    // The comma operator prints the message and then yields the status after it; the error returns
    // below use the same form.
    if (args.empty()) return io.err << "Usage: hdiutil <verb> <options>\n", 2;
    const std::string& verb = args[0];
    if (verb == "create") {
        std::string source, image;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            // These options take a value. When one is the last argument it has none, fails this
            // test and ends up as an unknown option. The volume name and format are accepted but
            // not used.
            if ((a == "-srcfolder" || a == "-volname" || a == "-format") && i + 1 < args.size()) {
                if (a == "-srcfolder") source = args[i + 1];
                ++i;
            } else if (a == "-ov" || a == "-quiet") {
            } else if (image.empty() && a.rfind('-', 0) != 0) {
                // The first argument without a leading dash is the image; a second one is refused.
                // rfind with position 0 looks only at the start of the text, so it is a prefix
                // test.
                image = a;
            } else {
                return io.err << "hdiutil: create: unknown option " << a << "\n", 2;
            }
        }
        if (source.empty() || image.empty())
            return io.err << "hdiutil: create: -srcfolder and an image are required\n", 2;
        // An empty text from the diskimage functions means success.
        if (auto error = diskimage::create(source, image); !error.empty())
            return io.err << "hdiutil: create failed - " << error << "\n", 1;
        io.out << "created: " << image << "\n";
        return 0;
    }
    if (verb == "attach") {
        std::string image, mountPoint;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "-mountpoint" && i + 1 < args.size()) {
                // Stepping `i` here keeps the folder from being taken for the image on the next
                // round.
                mountPoint = args[++i];
            } else if (a == "-nobrowse" || a == "-readonly" || a == "-noautoopen" ||
                       a == "-noverify" || a == "-quiet") {
            } else if (image.empty() && a.rfind('-', 0) != 0) {
                image = a;
            } else {
                return io.err << "hdiutil: attach: unknown option " << a << "\n", 2;
            }
        }
        if (image.empty() || mountPoint.empty())
            return io.err << "hdiutil: attach: an image and -mountpoint are required\n", 2;
        std::error_code ec;
        // Both a failed attach and a later detach empty this folder, so it must hold nothing of
        // its own beforehand.
        if (!fs::is_directory(mountPoint, ec) || !fs::is_empty(mountPoint, ec))
            return io.err << "hdiutil: attach failed - mount point is not an empty folder\n", 1;
        if (auto error = diskimage::extract(image, mountPoint); !error.empty()) {
            // Removes a partial extraction, so that another attempt finds the folder empty again.
            clearDirectory(mountPoint);
            return io.err << "hdiutil: attach failed - " << error << "\n", 1;
        }
        // The marks must go on before the folder is sealed, as setting a "user." attribute needs
        // write permission on the file.
        markQuarantined(image, mountPoint);
        setWritable(mountPoint, false);
        const std::string mounted = key(mountPoint);
        host::update([&](Json& state) {
            Json& mounts = state["mounts"];
            if (!mounts.is_array()) mounts = Json::array();
            // A folder is listed once, even if an entry for it was left over from before.
            if (!isMounted(state, mounted)) mounts.push_back(mounted);
        });
        // The device name is fixed, however many images are attached; detach goes by the mount
        // point instead.
        io.out << "/dev/disk4s1\tApple_HFS\t" << mountPoint << "\n";
        return 0;
    }
    if (verb == "detach") {
        if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "-force"))
            return io.err << "Usage: hdiutil detach <mount point> [-force]\n", 2;
        const std::string mounted = key(args[1]);
        // Keeps detach from emptying a folder that is not listed as a mount.
        if (!isMounted(host::read(), mounted))
            return io.err << "hdiutil: detach failed - No such file or directory\n", 1;
        // The contents go before the list entry, so a detach that is interrupted in between can be
        // run again.
        clearDirectory(args[1]);
        host::update([&](Json& state) {
            Json& mounts = state["mounts"];
            // update() works on the state as it is now, which may differ from the one checked
            // above.
            if (!mounts.is_array()) return;
            mounts.erase(std::remove(mounts.begin(), mounts.end(), Json(mounted)), mounts.end());
        });
        io.out << "\"disk4\" ejected.\n";
        return 0;
    }
    return io.err << "hdiutil: unknown verb " << verb << "\n", 2;
}

// Parses all arguments first and acts afterwards, so options may come in any order; if several
// modes are given, the last one counts.
int codesign(const Args& args, Io io) {
    enum { None, Sign, Verify, Display } mode = None;
    std::string identity, identifier, requirement, path;
    bool force = false, strict = false, printRequirement = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--sign" || a == "-s") && i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "-s -" gives "-" as the
            // identity instead of an unknown option.
            mode = Sign, identity = args[++i];
        } else if (a == "--verify" || a == "-v") {
            mode = Verify;
        } else if (a == "-d" || a == "--display") {
            mode = Display;
        } else if (a == "-r-") {
            printRequirement = true;
        } else if (a.rfind("-R=", 0) == 0) {
            requirement = a.substr(3);
        } else if (a == "-R" && i + 1 < args.size()) {
            requirement = args[++i];
        } else if ((a == "--identifier" || a == "-i") && i + 1 < args.size()) {
            identifier = args[++i];
        } else if (a == "--force" || a == "-f") {
            force = true;
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--deep" || a == "--verbose") {
        } else if (path.empty() && a.rfind('-', 0) != 0) {
            path = a;
        } else {
            return io.err << "codesign: unknown option " << a << "\n", 2;
        }
    }
    if (mode == None || path.empty())
        return io.err << "Usage: codesign -s identity | -v | -d [options] path\n", 2;
    if (mode == Sign) {
        auto error = codesignature::sign(path, identity, identifier, force);
        if (!error.empty()) return io.err << error << "\n", 1;
        io.err << path << ": signed bundle\n";
        return 0;
    }
    if (mode == Verify) {
        auto error = codesignature::verify(path, strict);
        if (!error.empty()) return io.err << error << "\n", 1;
        // Tested only once the signature itself has been verified, and with a status of its own,
        // so a caller can tell a broken signature (1) from a valid one that does not meet the
        // requirement (3).
        if (!requirement.empty() && !codesignature::satisfies(path, requirement))
            return io.err << path << ": failed to satisfy specified code requirement(s)\n", 3;
        return 0;
    }
    auto designated = codesignature::designatedRequirement(path);
    if (!designated) return io.err << path << ": code object is not signed at all\n", 1;
    io.err << "Executable=" << path << "\n";
    // The requirement goes to `out` while the path goes to `err`, so a caller that captures
    // standard output gets this line alone.
    if (printRequirement) io.out << "designated => " << *designated << "\n";
    return 0;
}

// Copies `from` to `to` with links as links, permission bits (owner write added, as on a copy
// off a read-only volume) and user extended attributes.
bool copyEntry(const fs::path& from, const fs::path& to, std::string& error) {
    struct stat st {};
    std::error_code ec;
    // lstat looks at a link itself, so a link whose target is gone is still copied.
    if (::lstat(from.c_str(), &st) != 0) return error = from.string() + ": No such file", false;
    if (S_ISLNK(st.st_mode)) {
        // A link cannot be created over an existing entry, so the old one goes first.
        fs::remove(to, ec);
        fs::create_symlink(fs::read_symlink(from, ec), to, ec);
    } else if (S_ISDIR(st.st_mode)) {
        // An existing folder is merged into: entries that only the destination has stay there.
        if (!fs::is_directory(to, ec)) fs::create_directory(to, ec);
        if (!ec) {
            for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::end(it);
                 it.increment(ec)) {
                // The first entry that fails ends the whole copy, and `error` names it. What was
                // copied before it stays in place.
                if (!copyEntry(it->path(), to / it->path().filename(), error)) return false;
            }
        }
    } else if (S_ISREG(st.st_mode)) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return error = to.string() + ": " + ec.message(), false;
    // Comes before the attributes because setting them needs write permission: a file copied as
    // 0444 becomes 0644 first. chmod would follow a link, so links are left out.
    if (!S_ISLNK(st.st_mode)) ::chmod(to.c_str(), (st.st_mode & 07777) | S_IWUSR);
    char names[4096];
    ssize_t size = ::llistxattr(from.c_str(), names, sizeof names);
    // The list is a run of NUL-terminated names, so each step is the name's length plus one. For
    // "user.a" and "user.bc" the size is 15 and `i` goes 0, 7, 15.
    for (ssize_t i = 0; size > 0 && i < size; i += ssize_t(std::strlen(names + i)) + 1) {
        char value[4096];
        ssize_t length = ::lgetxattr(from.c_str(), names + i, value, sizeof value);
        if (length >= 0) ::lsetxattr(to.c_str(), names + i, value, std::size_t(length), 0);
    }
    return true;
}

int ditto(const Args& args, Io io) {
    if (args.size() != 2) return io.err << "Usage: ditto source destination\n", 2;
    std::error_code ec;
    // The error is dropped on purpose of the next step: a bare file name has an empty parent, and
    // a folder that could not be made shows up as an error of copyEntry().
    fs::create_directories(fs::path(args[1]).parent_path(), ec);
    std::string error;
    if (!copyEntry(args[0], args[1], error)) return io.err << "ditto: " << error << "\n", 1;
    return 0;
}

int xattr(const Args& args, Io io) {
    auto name = [](const std::string& n) { return "user." + n; };
    if (args.size() == 4 && args[0] == "-w") {
        if (::lsetxattr(args[3].c_str(), name(args[1]).c_str(), args[2].data(), args[2].size(),
                        0) != 0)
            return io.err << "xattr: [Errno " << errno << "] " << std::strerror(errno) << ": '"
                          << args[3] << "'\n",
                   1;
        return 0;
    }
    if (args.size() == 3 && args[0] == "-p") {
        char value[4096];
        ssize_t length = ::lgetxattr(args[2].c_str(), name(args[1]).c_str(), value, sizeof value);
        if (length < 0) return io.err << "xattr: " << args[2] << ": No such xattr\n", 1;
        // The value is stored without a terminating NUL, so its length must be given.
        io.out << std::string(value, std::size_t(length)) << "\n";
        return 0;
    }
    if (args.size() == 3 && (args[0] == "-d" || args[0] == "-dr" || args[0] == "-rd")) {
        const std::string attr = name(args[1]);
        if (args[0] == "-d") {
            // Removing from one path fails when the attribute is not there, whereas the recursive
            // form below passes over entries without it and fails only for a missing path.
            if (::lremovexattr(args[2].c_str(), attr.c_str()) != 0)
                return io.err << "xattr: " << args[2] << ": No such xattr: " << args[1] << "\n", 1;
            return 0;
        }
        std::error_code ec;
        // Looks at the entry itself, so a link with no target still counts as existing.
        if (!fs::exists(fs::symlink_status(args[2], ec)))
            return io.err << "xattr: No such file: " << args[2] << "\n", 1;
        ::lremovexattr(args[2].c_str(), attr.c_str());
        // On a plain file the iterator reports an error at once and the loop does not run, so only
        // the removal above applies.
        for (auto it = fs::recursive_directory_iterator(args[2], ec); !ec && it != fs::end(it);
             it.increment(ec))
            ::lremovexattr(it->path().c_str(), attr.c_str());
        return 0;
    }
    return io.err << "usage: xattr -w NAME VALUE PATH | -p NAME PATH | -d[r] NAME PATH\n", 2;
}

// Answers an empty name when the file is missing, is not a dictionary or has no such string; the
// caller treats these alike.
std::string bundleExecutable(const fs::path& bundle) {
    std::ifstream in(bundle / "Contents" / "Info.plist", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    plist_t root = nullptr;
    plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &root);
    std::string name;
    if (root && plist_get_node_type(root) == PLIST_DICT) {
        plist_t item = plist_dict_get_item(root, "CFBundleExecutable");
        uint64_t length = 0;
        // The pointer refers to memory of the plist, so the name is copied out before
        // plist_free().
        if (item && plist_get_node_type(item) == PLIST_STRING)
            if (const char* s = plist_get_string_ptr(item, &length)) name.assign(s, length);
    }
    if (root) plist_free(root);
    return name;
}

// Starts `program` in a session of its own, not a child of ours, with no terminal output.
bool launchDetached(const fs::path& program) {
    pid_t first = ::fork();
    if (first < 0) return false;
    if (first == 0) {
        ::setsid();
        // The middle process exits at once, so the program is not a session leader and cannot gain
        // a controlling terminal. _exit skips the exit handlers and stream buffers inherited from
        // the parent.
        if (::fork() != 0) ::_exit(0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Reaps the middle process, which ends right after its own fork, so this wait is short.
    int status = 0;
    ::waitpid(first, &status, 0);
    // Says that the first fork worked. Whether the program could be executed is not known here.
    return true;
}

int open(const Args& args, Io io) {
    if (args.size() != 1) return io.err << "Usage: open BUNDLE|URL\n", 2;
    const std::string& target = args[0];
    const auto colon = target.find(':');
    // The colon must come before any slash. "mailto:x" has no slash, and npos is greater than 6,
    // so it is a URL; in "Apps/a:b" the slash at 4 precedes the colon at 6, so it is a path.
    const bool isURL =
        colon != std::string::npos && colon > 0 && target[0] != '/' && target.find('/') > colon;
    if (isURL) {
        openedurls::record(target);
        return 0;
    }
    std::error_code ec;
    if (!fs::exists(target, ec)) return io.err << "The file " << target << " does not exist.\n", 1;
    const std::string executable = bundleExecutable(target);
    // A slash in the name could lead out of Contents/MacOS.
    if (executable.empty() || executable.find('/') != std::string::npos)
        return io.err << "The application " << target << " cannot be opened.\n", 1;
    if (!launchDetached(fs::path(target) / "Contents" / "MacOS" / executable))
        return io.err << "The application " << target << " cannot be opened.\n", 1;
    return 0;
}

}  // namespace

// The settings apply in a fixed order, hang, fail, then log, before the name is looked up. So an
// unknown name can hang, fail or be logged like any other.
int run(const std::string& name, const Args& args, std::ostream& out, std::ostream& err,
        std::span<const Extra> extra) {
    const Json state = host::read();
    if (const Json* hang = values::member(values::member(state, "tools"), "hang");
        hang && hang->is_array() &&
        std::find(hang->begin(), hang->end(), Json(name)) != hang->end())
        for (;;) ::pause();
    // Returns ahead of the logging, so a run made to fail is not added to "tools.runs".
    if (const std::string* text = values::string(
            values::member(values::member(values::member(state, "tools"), "fail"), name)))
        return err << *text << "\n", 1;
    if (values::boolean(values::member(values::member(state, "tools"), "log")).value_or(false)) {
        // Works on the state handed to the callback, not on the copy read above, so runs logged by
        // other processes meanwhile are kept.
        host::update([&](Json& next) {
            Json& runs = values::objectAt(next, "tools")["runs"];
            if (!runs.is_array()) runs = Json::array();
            Json line = Json::array({name});
            for (const auto& arg : args) line.push_back(arg);
            runs.push_back(std::move(line));
        });
    }
    Io io{out, err};
    if (name == "hdiutil") return hdiutil(args, io);
    if (name == "codesign") return codesign(args, io);
    if (name == "ditto") return ditto(args, io);
    if (name == "xattr") return xattr(args, io);
    if (name == "open") return open(args, io);
    std::string known = "hdiutil, codesign, ditto, xattr, open";
    for (const Extra& tool : extra) {
        // Extra tools are searched after the built-in names, so one with a built-in's name is not
        // reached. They get the arguments but not the two streams.
        if (name == tool.name) return tool.run(args);
        known += std::string(", ") + tool.name;
    }
    err << "mirl-host: no tool named \"" << name << "\" (" << known << ")\n";
    return 2;
}

}  // namespace host::tools
