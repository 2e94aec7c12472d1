#pragma once
// A dictionary kept in one binary property-list file, shared by every process that opens it: the
// storage under user defaults and CoreFoundation preferences.
//
// Readers parse the file afresh on every read; writers take an exclusive lock on <file>.lock,
// read, change, and put a new file in place atomically (host/AtomicFile.h), so a reader always
// sees a whole file and no writer's change is lost. A file that does not hold a dictionary (XML
// that is not UTF-8 included), is no regular file (a symbolic link that leads to none, too) or
// is past the bounds of host/Limits.h reads as empty; the next write keeps it aside under a name
// of its own (<file>.corrupt-<time>-<pid>) and starts afresh. A change that would take the file
// past those bounds is dropped.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Plist.h"

namespace platform::plistfile {

// What a file's bytes hold: the dictionary, or nullopt when they are not a property list whose
// root is a dictionary (including an empty file).
std::optional<plist::Dict> decode(std::string_view bytes);

// Whether a domain or application name can name a file of its own: not empty, not "." or "..",
// no '/' and no NUL.
bool isFileName(std::string_view name);

// The dictionary in the file; empty when the file is missing, unreadable or malformed.
plist::Dict read(const std::filesystem::path& file);

// One locked read-modify-write. Failures are logged (the writers of the facilities built on it
// report nothing); a file that exists but cannot be read, or a malformed one that cannot be kept
// aside, is left as it is and the change is dropped.
void update(const std::filesystem::path& file, const std::function<void(plist::Dict&)>& change);

}  // namespace platform::plistfile
