#pragma once
// The simulated Mac's code signatures. A signature is the file Contents/_CodeSignature/
// CodeResources inside a bundle: the signer's identity (none for an ad-hoc signature), the code
// identifier and a SHA-256 digest of every file and symbolic link in the bundle. It stands for
// the real thing's sealed resources; it carries no cryptographic proof of the signer, so it
// guards against damaged, altered and differently signed bundles, not against a forger who can
// write into this machine's files.
//
// Requirements use a small subset of the requirement language, clauses joined by "and":
//   identifier "ID"   certificate leaf = "SIGNER"   cdhash H"HEX"
// Text that is not in this subset satisfies nothing.
#include <filesystem>
#include <optional>
#include <string>

namespace host::codesignature {

// Signs `bundle` as `identity` ("-": ad hoc). `identifier` empty: the bundle's
// CFBundleIdentifier, else its name. Empty on success, else the error text.
std::string sign(const std::filesystem::path& bundle, const std::string& identity,
                 const std::string& identifier, bool force);

// Empty when the signature is present and every sealed file is unchanged, with nothing added or
// missing; `strict` also refuses symbolic links that point outside the bundle. Else the reason.
std::string verify(const std::filesystem::path& bundle, bool strict);

// The designated requirement of a signed bundle; nullopt when it carries no readable signature.
std::optional<std::string> designatedRequirement(const std::filesystem::path& bundle);

// Whether the bundle's signature satisfies `requirement`; false for text outside the subset.
bool satisfies(const std::filesystem::path& bundle, const std::string& requirement);

}  // namespace host::codesignature
