/*
 * Decides whether a path is on a read-only volume, asking the file system first and then comparing
 * the resolved path with the folders listed in the host state.
 */
#include "platform/Volume.h"

#include <sys/statvfs.h>

#include "host/State.h"
#include "host/Values.h"

namespace platform::volume {
namespace {

namespace fs = std::filesystem;

// `path` is `folder` or lies below it.
bool within(const fs::path& path, const fs::path& folder) {
    auto rel = path.lexically_relative(folder);
    // Compared by path component: "/a/bc" against "/a/b" gives "../bc" and is outside, while the
    // folder itself gives "." and is inside.
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::optional<bool> isReadOnly(const fs::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    if (info.f_flag & ST_RDONLY) return true;
    std::error_code ec;
    // Links are resolved on both sides, because within() compares only the text.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    const host::Json state = host::read();
    for (const char* list : {"mounts", "readOnlyVolumes"}) {
        const host::Json* folders = host::values::member(state, list);
        if (!folders || !folders->is_array()) continue;
        for (const auto& folder : *folders) {
            const std::string* text = host::values::string(&folder);
            if (text && within(real, fs::weakly_canonical(*text, ec))) return true;
        }
    }
    return false;
}

}  // namespace platform::volume
