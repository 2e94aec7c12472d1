/*
 * Keeps the simulated Mac's state as one JSON object in a file that several processes can read and
 * change. Reads go through currentSnapshot(), which answers a shared, immutable snapshot, so a
 * reader needs no lock while using it. Each change goes through update(), which takes the lock
 * file, edits a copy, checks that the result can be read back and only then replaces the file;
 * set() and reset() are built on it. A missing or malformed file reads as the fresh state. Dotted
 * paths such as "displays[0].backlight" are parsed into steps that get() and set() walk.
 */
#include "host/State.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <variant>
#include <vector>

#include "host/AtomicFile.h"
#include "host/Limits.h"
#include "host/Root.h"
#include "host/Values.h"

// Readers keep the last parsed state and trust it while two things are unchanged: the writers'
// generation counter (8 bytes at the start of state.lock) and the state file's identity (device,
// inode, size, mtime). A writer holds flock(state.lock), bumps the counter, then puts a new file
// in place. A reader takes the counter before it looks at the file, so what it caches is never
// older than the counter it caches with; a write under way (or one whose writer died) has
// already bumped the counter, and the file it puts in place is always a new inode created while
// the old one is still linked, so the identity check sees it. Hand edits that bypass the counter
// are caught by the identity check too, as far as mtime resolution allows.

namespace host {
namespace {

namespace fs = std::filesystem;
namespace atomicfile = host::atomicfile;
using atomicfile::Fd;

constexpr const char* kStateName = "state.json";
// The lock needs a file of its own: state.json becomes a new inode with each write, so a lock held
// on the old one would not keep out a writer that opens the new one.
constexpr const char* kLockName = "state.lock";

// Must stay valid JSON, as freshJson() parses it with exceptions on. The host UUID is added there,
// not here.
constexpr const char* kFreshText = R"({
  "displays": [ {"id": 1, "name": "Built-in Display", "builtin": true, "online": true,
                 "backlight": 0.8, "backlightReadable": true} ],
  "framebuffers": [ {"id": 4096, "class": "IOMobileFramebufferAP",
                     "properties": {"enableDither": true, "uniformity2D": true}} ],
  "registryLookupFails": false,
  "appearance": "light",
  "reduceMotion": false,
  "filters": {"categories": {"1": false, "3": false, "4": false}, "types": {"1": 1},
              "warmth": 0.0, "reduceWhitePoint": 0.0, "singleColorHue": 0.0,
              "singleColorIntensity": 0.0, "grayscaleIntensity": 1.0},
  "nightShift": {"enabled": false, "mode": 0, "strength": 0.5, "statusValid": true},
  "missing": {"frameworks": [], "symbols": [], "classes": [], "selectors": [], "tools": []},
  "applications": [],
  "frontmost": null,
  "processes": [],
  "windows": [],
  "locked": false,
  "power": {"source": "AC Power", "batteryLessbright": 1},
  "pmset": {"runs": 0},
  "ambientLight": {"sensor": true, "lux": 200},
  "accessibility": {"trusted": true, "windows": [], "applicationErrors": {}},
  "dock": {"autohide": false, "restarts": 0},
  "wallpaperAgent": {"restarts": 0},
  "osascript": {"hangs": false, "status": 0, "runs": 0},
  "screensAsleep": false,
  "systemAsleep": false,
  "biometrics": true,
  "events": {},
  "loginItem": {"status": "disabled", "needsApproval": false, "settingsOpened": 0}
})";

// Parsed once, on first use, and never destroyed, so it can still be read during exit.
const Json& freshJson() {
    static const Json* fresh = [] {
        auto* json = new Json(Json::parse(kFreshText));
        (*json)["hostUUID"] = kHostUUID;
        return json;
    }();
    return *fresh;
}

// The one written form of a state. update() compares this text to tell whether anything changed,
// so a hand-edited file with other spacing is rewritten at the next update, even by a change that
// alters nothing.
std::string serialise(const Json& state) {
    return state.dump() + "\n";
}

const std::string& freshSerialised() {
    static const std::string* text = new std::string(serialise(freshJson()));
    return *text;
}

// A default value stands for "no file". Two of those compare equal, which lets a missing file be
// served from the cache as well.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

FileId fileIdOf(const struct stat& st) {
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return {true, st.st_dev, st.st_ino, st.st_size,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

FileId fileIdAt(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return fileIdOf(st);
}

// Reads at offset 0 without moving the file position, in the machine's own byte order, just as
// setGeneration() writes it.
std::uint64_t generationOf(int lockFd) {
    std::uint64_t value = 0;
    // A short read is a lock file no writer has finished with yet: generation 0.
    if (::pread(lockFd, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) return 0;
    return value;
}

std::uint64_t generationAt(const fs::path& lockPath) {
    // Readers take no lock. O_NONBLOCK keeps the open from waiting should the path be a FIFO.
    // Without a lock file the answer is 0, the same as for one not yet written.
    Fd fd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    return fd ? generationOf(fd.get()) : 0;
}

// One parsed state file (or the fresh state standing in for a missing or malformed one).
struct Snapshot {
    Json state;
    // Empty for a malformed file.
    std::string text;  // what the file held, to tell whether a change changed anything
    FileId id;
    bool malformed = false;
    std::string why;  // what is wrong with a malformed file
};

// Does not fail on bad content: missing gives the fresh state and its text, readable gives the
// parsed file, and anything else gives the fresh state marked malformed with the reason in `why`.
Snapshot loadFile(const fs::path& path) {
    Snapshot snap;
    auto file = atomicfile::readWhole(path);
    if (file.status == atomicfile::Contents::Status::Missing) {
        snap.state = freshJson();
        snap.text = freshSerialised();
        return snap;
    }
    snap.id = file.info ? fileIdOf(*file.info) : fileIdAt(path);  // fileIdAt: it did not open
    // The reason for a file that could not be read; the cases below replace it when the bytes
    // arrived but their content is unfit.
    snap.why = "it " + atomicfile::whyNotRead(file);
    if (file.status == atomicfile::Contents::Status::Read) {
        // Checked on the raw bytes, so text nested too deeply is never turned into a Json value.
        if (!withinDepth(file.bytes)) {
            snap.why = "it nests deeper than " + std::to_string(limits::kMaxDepth) + " levels";
        } else {
            Json parsed = Json::parse(file.bytes, nullptr, /*allow_exceptions=*/false);
            // With exceptions off a syntax error gives a discarded value. Valid JSON such as [1]
            // is refused too, because the state is addressed by key from the top.
            if (!parsed.is_discarded() && parsed.is_object()) {
                snap.state = std::move(parsed);
                snap.text = std::move(file.bytes);
                return snap;
            }
            snap.why = "it is not a JSON object";
        }
    }
    snap.state = freshJson();
    snap.malformed = true;
    return snap;
}

// `mutex` guards all the other fields, which are shared by the threads of this process.
struct Cache {
    std::mutex mutex;
    // Part of what must match, so a snapshot of one root is not served for another.
    std::string root;
    std::uint64_t generation = 0;
    std::shared_ptr<const Snapshot> snapshot;
    // Identity of the malformed file last complained about.
    FileId lastWarned;
};

Cache& cache() {
    static Cache* c = new Cache;  // never destroyed: stand-ins may run during exit
    return *c;
}

void warnMalformed(const fs::path& statePath, const Snapshot& snap) {
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        // One warning for each version of the file, not one for each read. A file whose identity
        // is unknown cannot be told from another, so it is reported again.
        if (c.lastWarned == snap.id && snap.id.exists) return;
        c.lastWarned = snap.id;
    }
    std::fprintf(stderr,
                 "mirl-host: %s is not a readable state file (%s); reading it as a fresh state "
                 "(it is kept aside at the next change)\n",
                 statePath.c_str(), snap.why.c_str());
}

// The current state of `root`, from the cache when nothing changed since it was filled.
std::shared_ptr<const Snapshot> current(const fs::path& root, std::uint64_t generation) {
    const fs::path statePath = root / kStateName;
    const std::string key = root.string();
    Cache& c = cache();
    {
        FileId id = fileIdAt(statePath);
        std::lock_guard lock(c.mutex);
        if (c.snapshot && c.root == key && c.generation == generation && c.snapshot->id == id)
            return c.snapshot;
    }
    // Loading happens outside the mutex, so threads that miss at the same time may each parse the
    // file. Each gets a complete snapshot, and the last to finish fills the cache.
    auto snap = std::make_shared<const Snapshot>(loadFile(statePath));
    if (snap->malformed) warnMalformed(statePath, *snap);
    std::lock_guard lock(c.mutex);
    c.root = key;
    c.generation = generation;
    c.snapshot = snap;
    return snap;
}

std::shared_ptr<const Snapshot> currentSnapshot() {
    const fs::path root = host::root();
    // The counter is read as an argument, hence before current() looks at the state file; the
    // cache relies on that order.
    return current(root, generationAt(root / kLockName));
}

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
    // errno is saved before the message is built, since building it may change errno. Call this
    // directly after the call that failed.
    const int error = errno;
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// The caller must hold the lock, or two writers could store the same number.
void setGeneration(int lockFd, std::uint64_t value) {
    if (::pwrite(lockFd, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        const int error = errno;
        throw std::system_error(error, std::generic_category(), "cannot write state.lock");
    }
}

// Keeps a malformed state file aside under a fresh name; never replaces a file.
void keepAside(const fs::path& root) {
    const fs::path statePath = root / kStateName;
    auto aside = atomicfile::keepAside(statePath);
    if (!aside) {
        if (errno == ENOENT) return;  // gone meanwhile: nothing to keep
        fail("cannot keep aside", statePath);
    }
    std::fprintf(stderr, "mirl-host: kept the unreadable state file aside as %s\n", aside->c_str());
}

// Puts `text` in place as the state file; answers the new file's identity.
FileId writeState(const fs::path& root, const std::string& text) {
    const fs::path statePath = root / kStateName;
    std::optional<struct stat> written;
    if (!atomicfile::replace(statePath, text, &written)) fail("cannot replace", statePath);
    // Without a stat result the identity is the "no file" one. It does not match the file now in
    // place, so the next read loads it afresh.
    return written ? fileIdOf(*written) : FileId{};
}

// A parsed path: object keys and array indices.
using Step = std::variant<std::string, std::size_t>;

// "displays[0].backlight" gives "displays", 0, "backlight", while "filters.types.1" ends in the
// key "1", not an index. A path starts with a key, and there is no escape for a key that holds
// '.', '[' or ']'.
std::vector<Step> parsePath(const std::string& path) {
    // Builds the exception without throwing it, so the `throw` stays visible where parsing stops.
    auto bad = [&](const char* why) -> PathError {
        return PathError("malformed path " + host::quoted(path) + ": " + why);
    };
    std::vector<Step> steps;
    std::size_t i = 0;
    if (path.empty()) throw bad("empty");
    auto add = [&](Step step) {
        if (steps.size() == limits::kMaxDepth) throw bad("more steps than the state may nest");
        steps.push_back(std::move(step));
    };
    for (;;) {
        std::size_t start = i;
        while (i < path.size() && path[i] != '.' && path[i] != '[' && path[i] != ']') ++i;
        // Catches "a..b", a leading bracket and a trailing dot, which comes back here with nothing
        // left to read.
        if (i == start) throw bad("a key is empty");
        add(path.substr(start, i - start));
        while (i < path.size() && path[i] == '[') {
            std::size_t digits = ++i;
            std::size_t index = 0;
            while (i < path.size() && path[i] >= '0' && path[i] <= '9') {
                // Nine digits at most, leading zeros included, so the index stays at or below
                // 999999999 and the sum cannot overflow.
                if (i - digits >= 9) throw bad("an index is too large");
                index = index * 10 + static_cast<std::size_t>(path[i] - '0');
                ++i;
            }
            if (i == digits || i >= path.size() || path[i] != ']')
                throw bad("an index must be [N] with N a number");
            ++i;
            add(index);
        }
        if (i == path.size()) return steps;
        if (path[i] != '.') throw bad("expected '.' or '[' after a key or index");
        ++i;
    }
}

// Spells the first `count` steps as a path for error messages: of "displays", 0, "id" a count of 2
// gives "displays[0]".
std::string describe(const std::vector<Step>& steps, std::size_t count) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        if (auto* key = std::get_if<std::string>(&steps[k])) {
            if (!out.empty()) out += '.';
            out += *key;
        } else {
            out.append("[").append(std::to_string(std::get<std::size_t>(steps[k]))).append("]");
        }
    }
    return out;
}

}  // namespace

Json freshState() {
    return freshJson();
}

// Copies the whole state, so the caller may change the result freely; view() avoids the copy.
Json read() {
    return currentSnapshot()->state;
}

std::shared_ptr<const Json> view() {
    auto snap = currentSnapshot();
    // Points at the state but shares ownership of the snapshot, so it stays valid after the cache
    // has moved on. It does not show later changes.
    return {snap, &snap->state};
}

// `change` runs while the lock is held, so it must not call update(), set() or reset() itself.
void update(const std::function<void(Json&)>& change) {
    const fs::path root = host::root();
    const fs::path lockPath = root / kLockName;
    Fd lock = atomicfile::openLockFile(lockPath);
    // The first write to a new root: make the folder and try once more. If the folder could not be
    // made, the second open fails and that error is reported.
    if (!lock && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(root, ec);
        lock = atomicfile::openLockFile(lockPath);
    }
    if (!lock) fail("cannot open", lockPath);
    // Held until the function ends, so that reading, changing and writing are one step to other
    // writers.
    if (!atomicfile::lockExclusive(lock)) fail("cannot lock", lockPath);
    const std::uint64_t generation = generationOf(lock.get()) + 1;
    // With the counter at 7, the cache is asked for generation 7 and the new file goes in under 8.
    auto snap = current(root, generation - 1);

    // A copy, because readers may be holding the snapshot.
    Json next = snap->state;
    change(next);  // a throwing change writes nothing
    std::string text = serialise(next);
    // What is written must read back, or the next reader would keep the whole state aside.
    if (text.size() > limits::kMaxFileBytes)
        throw std::length_error("the changed state would take more than " +
                                std::to_string(limits::kMaxFileBytes) +
                                " bytes; nothing was changed");
    if (!withinDepth(text))
        throw std::length_error("the changed state would nest deeper than " +
                                std::to_string(limits::kMaxDepth) + " levels; nothing was changed");
    // An unchanged state is not written and the counter stays, so readers keep their cache. A
    // malformed file is replaced even if the change did nothing.
    if (!snap->malformed && text == snap->text) return;

    // Must come before writeState(), which would replace the malformed file and lose its content.
    if (snap->malformed) keepAside(root);
    setGeneration(lock.get(), generation);
    // Readers in this process get the new state from the cache without parsing the file again.
    auto written = std::make_shared<Snapshot>();
    written->id = writeState(root, text);
    written->state = std::move(next);
    written->text = std::move(text);
    Cache& c = cache();
    std::lock_guard guard(c.mutex);
    c.root = root.string();
    c.generation = generation;
    c.snapshot = std::move(written);
}

// Goes through update(), so the counter keeps counting and a malformed file is still kept aside.
void reset() {
    update([](Json& state) { state = freshJson(); });
}

// A malformed path throws PathError, while a well-formed one that leads nowhere gives nullopt. A
// stored null is a value and comes back as a JSON null.
std::optional<Json> get(const std::string& path) {
    const auto steps = parsePath(path);
    // Must stay in scope during the walk, as `at` points into it.
    auto snap = currentSnapshot();
    const Json* at = &snap->state;
    for (const Step& step : steps) {
        if (auto* key = std::get_if<std::string>(&step)) {
            if (!at->is_object()) return std::nullopt;
            auto it = at->find(*key);
            if (it == at->end()) return std::nullopt;
            at = &*it;
        } else {
            std::size_t index = std::get<std::size_t>(step);
            if (!at->is_array() || index >= at->size()) return std::nullopt;
            at = &(*at)[index];
        }
    }
    return *at;
}

void set(const std::string& path, const Json& value) {
    // Parsed before update() is called, so a malformed path throws without taking the lock.
    const auto steps = parsePath(path);
    update([&](Json& state) {
        Json* at = &state;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            if (auto* key = std::get_if<std::string>(&steps[k])) {
                if (!at->is_object())
                    throw PathError("cannot set " + host::quoted(path) + ": " +
                                    (k == 0 ? std::string("the state") : describe(steps, k)) +
                                    " is not an object");
                auto it = at->find(*key);
                if (it == at->end()) {
                    bool last = k + 1 == steps.size();
                    // A missing key can be filled with a new object but not with an array, so an
                    // index right after it has nothing to select.
                    if (!last && std::holds_alternative<std::size_t>(steps[k + 1]))
                        throw PathError("cannot set " + host::quoted(path) + ": " +
                                        describe(steps, k + 1) + " is not an array");
                    // Missing objects are made along the way: setting "a.b.c" in an empty state
                    // gives {"a":{"b":{"c":value}}}. If a later step throws, update() drops the
                    // copy with these additions.
                    it = at->emplace(*key, last ? Json() : Json::object()).first;
                }
                at = &*it;
            } else {
                std::size_t index = std::get<std::size_t>(steps[k]);
                if (!at->is_array())
                    throw PathError("cannot set " + host::quoted(path) + ": " + describe(steps, k) +
                                    " is not an array");
                // Arrays are not extended: with 2 elements, index 2 is refused.
                if (index >= at->size())
                    throw PathError("cannot set " + host::quoted(path) + ": " + describe(steps, k) +
                                    " has no element " + std::to_string(index) + " (it has " +
                                    std::to_string(at->size()) + ")");
                at = &(*at)[index];
            }
        }
        *at = value;
    });
}

bool isMissing(const char* list, const std::string& name) {
    auto snap = currentSnapshot();
    return isMissing(snap->state, list, name);
}

// Takes a state the caller already holds, so several names can be tested against the same one.
bool isMissing(const Json& state, const char* list, const std::string& name) {
    if (!list) return false;
    std::string_view key = list;
    // "missing.tools" and "tools" name the same list; the prefix is 8 characters long.
    if (key.starts_with("missing.")) key.remove_prefix(8);
    const Json* names = values::member(values::member(state, "missing"), key);
    if (!names || !names->is_array()) return false;
    for (const Json& entry : *names)
        if (entry.is_string() && entry.get_ref<const std::string&>() == name) return true;
    return false;
}

// Counts brackets without checking that the text is valid JSON. loadFile() and update() use the
// same test, so a state that may be written is also shallow enough to be read.
bool withinDepth(std::string_view json) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits::kMaxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A plain char may be signed, which would make the bytes of UTF-8 text from 0x80 up look
        // like control characters. They pass through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            // Two digits in upper case: the escape character 0x1B becomes \x1B.
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Up to 60 bytes are shown whole. From 61 on, at most the first 48 are shown, followed by the full
// length.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 60, kStart = 48;
    std::string_view shown = text;
    if (text.size() > kShown) {
        // If the cut falls inside a UTF-8 character, it moves back to that character's first byte,
        // so none is split.
        std::size_t cut = kStart;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        shown = text.substr(0, cut);
    }
    std::string plain;
    for (const char c : shown) {
        // Done before oneLine(), so the backslashes that oneLine() adds are not doubled.
        if (c == '"' || c == '\\') plain += '\\';
        plain += c;
    }
    std::string out = "\"" + oneLine(plain);
    if (shown.size() == text.size()) return out + "\"";
    return out + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace host
