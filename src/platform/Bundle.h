#pragma once
// The main bundle: found from the running executable's path. An executable at
// X.app/Contents/MacOS/NAME belongs to X.app when NAME is the bundle's CFBundleExecutable;
// auxiliary executables beside it (the guard) have no main bundle identifier of their own.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Plist.h"

namespace platform::bundle {

std::filesystem::path executablePath();
// X.app of the enclosing bundle, whether or not this executable is its main one.
std::optional<std::filesystem::path> enclosingBundlePath();
std::optional<std::string> mainIdentifier();
// The enclosing bundle's Info.plist.
std::optional<plist::Dict> infoDictionary();
// The Info.plist of the bundle at `bundle` (a directory with Contents/Info.plist); nullopt when it
// cannot be opened as a bundle.
std::optional<plist::Dict> infoDictionaryOf(const std::filesystem::path& bundle);
// Contents/MacOS/NAME of the enclosing bundle, when it exists.
std::optional<std::filesystem::path> auxiliaryExecutable(const std::string& name);
// Contents/Resources/NAME of the enclosing bundle, when it exists.
std::optional<std::filesystem::path> resource(const std::string& name);

// Test programs live outside any bundle; this lets one act as the application (or as a
// process with no identifier, with nullopt). Affects mainIdentifier() only.
void setMainIdentifierForTesting(std::optional<std::string> identifier);

}  // namespace platform::bundle
