/*
 * Packs a folder tree into one file and rebuilds it from there. Packing gathers the whole image in
 * memory before it touches the target; unpacking loads the whole image and walks it with one
 * cursor, testing each record before acting on it. Both sides share the magic line and the record
 * layout, so a change to one needs the same change in the other. Parents have to come before their
 * children, because unpacking accepts an entry only below a directory that an earlier record made.
 */
#include "host/DiskImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace host::diskimage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "MIRL-DMG 1";

// `ok` tells whether the file could be opened, so an empty file is told apart from a missing one:
// both give an empty string.
std::string readAll(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A relative path of plain components; anything else could leave the target folder.
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    // getline yields no empty last part for "a/", so a trailing slash needs this test of its own;
    // "a//b" already fails in the loop.
    return path.back() != '/';
}

}  // namespace

std::string create(const fs::path& source, const fs::path& image) {
    std::error_code ec;
    // symlink_status does not follow links, so a source that is itself a link to a folder is
    // refused, like a missing one.
    if (!fs::is_directory(fs::symlink_status(source, ec)))
        return source.string() + ": not a folder";
    std::ostringstream out;
    out << kMagic << "\n";
    std::vector<fs::path> entries;
    // The iterator does not descend into linked directories, so a link is packed as a link. A
    // failed step sets `ec`, which ends the loop and is reported below.
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::end(it);
         it.increment(ec))
        entries.push_back(it->path());
    if (ec) return source.string() + ": " + ec.message();
    std::sort(entries.begin(), entries.end());  // parents before children
    for (const auto& entry : entries) {
        struct stat st {};
        if (::lstat(entry.c_str(), &st) != 0) return entry.string() + ": cannot read";
        const std::string rel = entry.lexically_relative(source).generic_string();
        char kind;
        std::string payload;
        if (S_ISDIR(st.st_mode)) {
            kind = 'd';
        } else if (S_ISLNK(st.st_mode)) {
            kind = 'l';
            payload = fs::read_symlink(entry, ec).string();
            if (ec) return entry.string() + ": " + ec.message();
        } else if (S_ISREG(st.st_mode)) {
            kind = 'f';
            bool ok = false;
            payload = readAll(entry, ok);
            if (!ok) return entry.string() + ": cannot read";
        } else {
            continue;  // sockets and devices have no place in an image
        }
        // A file "a/b.txt" of mode 0644 that holds "hi" becomes "f 644 2 a/b.txt", then "hi". A
        // directory has size 0 and so an empty payload line. std::dec must come back before the
        // size, or it would be written in octal too.
        out << kind << ' ' << std::oct << (st.st_mode & 07777) << std::dec << ' ' << payload.size()
            << ' ' << rel << '\n'
            << payload << '\n';
    }
    out << "end\n";
    // Written beside the image and renamed over it, so a failed write leaves an existing image as
    // it was. The inner block closes the stream before the rename.
    const fs::path partial = image.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) return image.string() + ": cannot write";
    }
    fs::rename(partial, image, ec);
    return ec ? image.string() + ": " + ec.message() : std::string();
}

std::string extract(const fs::path& image, const fs::path& into) {
    bool ok = false;
    const std::string bytes = readAll(image, ok);
    if (!ok) return image.string() + ": No such file or directory";
    const std::string corrupt = image.string() + ": image data corrupted";
    std::size_t pos = 0;
    // Takes the text up to the next line feed and moves `pos` past it; without a line feed it
    // answers false and leaves `pos` alone.
    auto line = [&](std::string& text) {
        auto end = bytes.find('\n', pos);
        if (end == std::string::npos) return false;
        text = bytes.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string header;
    if (!line(header) || header != kMagic) return image.string() + ": not a recognized image";
    // The empty name stands for `into` itself, the parent of the top-level entries.
    std::set<std::string> directories{""}, leaves;  // leaves: files and links
    for (;;) {
        if (!line(header)) return corrupt;
        // "end" must be the last line: bytes after it make the image corrupt.
        if (header == "end") return pos == bytes.size() ? std::string() : corrupt;
        std::istringstream fields(header);
        char kind = 0;
        unsigned mode = 0;
        std::size_t size = 0;
        fields >> kind >> std::oct >> mode >> std::dec >> size;
        std::string rel;
        // get() takes exactly one space, so a name that itself begins with a space keeps it.
        if (!fields || fields.get() != ' ' || !std::getline(fields, rel)) return corrupt;
        // The size is compared by subtraction first, so that pos + size cannot overflow. With 30
        // bytes and `pos` 20, size 9 puts the closing line feed at index 29, the last byte; size
        // 10 would point past the end and is refused.
        if (!safeRelative(rel) || size > bytes.size() - pos || pos + size >= bytes.size() ||
            bytes[pos + size] != '\n')
            return corrupt;
        const std::string payload = bytes.substr(pos, size);
        pos += size + 1;
        // Only directories of this image may hold entries: never a link, never a file.
        const auto slash = rel.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : rel.substr(0, slash);
        if (!directories.count(parent) || directories.count(rel) || leaves.count(rel))
            return corrupt;
        const fs::path target = into / rel;
        std::error_code ec;
        if (kind == 'd') {
            // create_directory also answers false for a directory that already exists, so a name
            // already present in `into` ends the unpacking.
            if (!fs::create_directory(target, ec)) return target.string() + ": cannot create";
            ::chmod(target.c_str(), (mode & 07777) | S_IRWXU);  // writable until attach seals it
            directories.insert(rel);
        } else if (kind == 'l') {
            fs::create_symlink(payload, target, ec);
            if (ec) return target.string() + ": " + ec.message();
            leaves.insert(rel);
        } else if (kind == 'f') {
            std::ofstream file(target, std::ios::binary | std::ios::trunc);
            file << payload;
            if (!file.flush()) return target.string() + ": cannot write";
            file.close();
            ::chmod(target.c_str(), mode & 07777);
            leaves.insert(rel);
        } else {
            return corrupt;
        }
    }
}

}  // namespace host::diskimage
