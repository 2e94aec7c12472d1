#pragma once
// Files no reader may trust, to put in place of a state or preferences file: every reader must
// answer in bounded time without crashing, read the file as fresh and keep it aside.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/Limits.h"

namespace mirltest::oddfiles {

// A JSON object holding arrays nested `depth` levels in all (the object is level 1).
inline std::string deepJson(std::size_t depth) {
    return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// The same as an XML property list: a dictionary holding nested arrays, `depth` levels in all.
inline std::string deepXmlPlist(std::size_t depth) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    out += "<dict><key>a</key>";
    for (std::size_t i = 1; i < depth; ++i) out += "<array>";
    for (std::size_t i = 1; i < depth; ++i) out += "</array>";
    return out + "</dict></plist>\n";
}

// The same as a binary property list, written out by hand: the writer would not write it.
// Object 0 is the dictionary, 1 its key "a", 2 ... depth the arrays, each holding the next.
inline std::string deepBinaryPlist(std::size_t depth) {
    std::string out = "bplist00";
    auto put = [&](std::uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint64_t objects = depth + 1;
    std::vector<std::uint64_t> offsets;
    offsets.push_back(out.size());
    out += '\xD1';  // a dictionary of one entry: key reference, value reference
    put(1, 4);
    put(2, 4);
    offsets.push_back(out.size());
    out +=
        "\x51"
        "a";  // the ASCII string "a"
    for (std::uint64_t index = 2; index < objects; ++index) {
        offsets.push_back(out.size());
        if (index + 1 < objects) {
            out += '\xA1';  // an array of one, holding the next
            put(index + 1, 4);
        } else {
            out += '\xA0';  // the innermost array, empty
        }
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) put(offset, 4);
    out += std::string(6, '\0');
    out += '\x04';  // offset size
    out += '\x04';  // reference size
    put(objects, 8);
    put(0, 8);  // the top object
    put(table, 8);
    return out;
}

// A sound XML property list but for one string that is not UTF-8 (Latin-1 "Pâpier").
inline std::string notUtf8XmlPlist() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>enabled</key><true/><key>note</key><string>P\xE2pier</string></dict></plist>\n";
}

inline void spill(const std::filesystem::path& file, const std::string& bytes) {
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

enum For { kState = 1, kPreferences = 2, kBoth = 3 };

struct OddFile {
    const char* name;
    int odd;  // For: the files it is odd as (the rest read them as plain garbage)
    void (*make)(const std::filesystem::path& file);

    // Puts it at `file`, replacing whatever was there.
    void place(const std::filesystem::path& file) const {
        std::filesystem::remove(file);
        make(file);
    }
};

constexpr std::size_t kDeep = 100000;

inline const std::vector<OddFile>& all() {
    static const std::vector<OddFile> rows = {
        {"Fifo", kBoth, [](const auto& file) { ::mkfifo(file.c_str(), 0644); }},
        {"LinkToDevZero", kBoth, [](const auto& file) { ::symlink("/dev/zero", file.c_str()); }},
        {"Socket", kBoth,
         [](const auto& file) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", file.c_str());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);  // the socket file stays
         }},
        {"Directory", kBoth, [](const auto& file) { std::filesystem::create_directory(file); }},
        {"LinkLoop", kBoth,
         [](const auto& file) { ::symlink(file.filename().c_str(), file.c_str()); }},
        {"DanglingLink", kBoth, [](const auto& file) { ::symlink("gone-long-ago", file.c_str()); }},
        {"OverSize", kBoth,
         [](const auto& file) {
             spill(file, "{}");
             ::truncate(file.c_str(), static_cast<off_t>(host::limits::kMaxFileBytes + 1));
         }},
        {"DeepJson", kState, [](const auto& file) { spill(file, deepJson(kDeep)); }},
        {"DeepBinaryPlist", kPreferences,
         [](const auto& file) { spill(file, deepBinaryPlist(kDeep)); }},
        {"DeepXmlPlist", kPreferences, [](const auto& file) { spill(file, deepXmlPlist(kDeep)); }},
        {"NotUtf8XmlPlist", kPreferences, [](const auto& file) { spill(file, notUtf8XmlPlist()); }},
        {"Garbage", 0, [](const auto& file) { spill(file, "\x01\x02 neither JSON nor a plist"); }},
    };
    return rows;
}

// The row of that name (the first row when none has it).
inline const OddFile& named(std::string_view name) {
    const auto& rows = all();
    for (const auto& row : rows)
        if (name == row.name) return row;
    return rows.front();
}

// The files kept aside beside `file` so far (<file>.corrupt-...).
inline std::vector<std::filesystem::path> keptAside(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
    return out;
}

}  // namespace mirltest::oddfiles
