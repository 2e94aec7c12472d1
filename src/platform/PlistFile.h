#pragma once
// A dictionary kept in one binary property-list file, shared by every process that opens it: the
// storage under user defaults and CoreFoundation preferences.
//
// Readers parse the file afresh on every read; writers take an exclusive lock on <file>.lock,
// read, change, and put a new file in place atomically (host/AtomicFile.h), so a reader always
// sees a whole file and no writer's change is lost. A file that does not hold a dictionary (XML
// that is not UTF-8 included), is no regular file (a symbolic link that leads to none, too) or
// is past the bounds of host/Limits.h holds no domain. A change that would take the file past
// those bounds is dropped.
//
// What a process wrote stays its own: each process keeps in memory the dictionary it last read
// from a file or put in it, and the changes it could not put in it yet.
// - A file that holds no domain when the process first opens it reads as empty; the next write
//   keeps it aside under a name of its own (<file>.corrupt-<time>-<pid>) and starts afresh.
// - A file that turns into one that holds no domain, or cannot be read, after the process read
//   or wrote it reads as the dictionary in memory; the next write keeps it aside and writes that
//   dictionary back whole, with the change. A missing file is an empty domain (it was removed).
// - A change that cannot be put in the file (no lock, a full disk, a file that cannot be kept
//   aside) stays in memory: this process reads it back, and every later write of the file tries
//   it again. The first such failure is logged, the next ones are not until a write succeeds.
#include <filesystem>
#include <functional>
#include <map>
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

// Changes to a dictionary, key by key: the value set, or nullopt for a key removed.
using Changes = std::map<std::string, std::optional<plist::Value>>;

// What turns `before` into `after`.
Changes changesBetween(const plist::Dict& before, const plist::Dict& after);
// Makes `changes` in `dict`.
void applyChanges(plist::Dict& dict, const Changes& changes);

// The domain as this process sees it (above): the file's dictionary with this process's
// unwritten changes on top.
plist::Dict read(const std::filesystem::path& file);

// One locked read-modify-write. Failures are logged (the writers of the facilities built on it
// report nothing); a file that cannot be read when the process first opens it is left as it is.
void update(const std::filesystem::path& file, const std::function<void(plist::Dict&)>& change);

}  // namespace platform::plistfile
