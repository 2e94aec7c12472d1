#pragma once
// Bundles, images and signatures for the update tests, made with the simulated Mac's own tools
// (mirl-host tool hdiutil / codesign), and a Qt event loop to wait in.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace updatetest {

namespace fs = std::filesystem;

// The process's QCoreApplication, made on first use.
void ensureApp();
// Runs the Qt event loop until `done` holds or `limit` passes; whether it held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

struct BundleSpec {
    std::string identifier = "app.mirl.Screen";
    std::string build = "7";
    std::string version = "1.7";
    std::string payload = "new build";  // Contents/Resources/payload.txt
    std::string executable = "#!/bin/sh\nexit 0\n";
};
// A bundle at `bundle` (its parents made as needed).
fs::path makeBundle(const fs::path& bundle, const BundleSpec& spec);

// mirl-host tool ARGS...; the exit status.
int tool(const std::vector<std::string>& args);
// mirl-host set PATH JSON; asserts success.
void hostSet(const std::string& path, const nlohmann::json& value);
// Signs with `identity` ("-": ad hoc); asserts success.
void sign(const fs::path& bundle, const std::string& identity);
// An image of the folder `source`.
void makeImage(const fs::path& source, const fs::path& image);

// The most this process has held at once (KiB) since the count was last reset, and the reset;
// false when the count cannot be reset.
std::int64_t peakResidentKiB();
bool resetPeakResident();

// How far what this process holds rises from now on: its peak resident memory, or under
// AddressSanitizer, whose quarantine keeps freed blocks resident, the peak of its live heap
// among the samples taken.
class MemoryRise {
public:
    MemoryRise();
    void sample();
    std::int64_t kib();  // -1: not measured

private:
    std::int64_t start_ = -1, peak_ = -1;  // bytes
};

std::string fileSha256(const fs::path& file);
// Every path below `root` with its kind, mode and contents digest: equal trees, equal text.
std::string treeDigest(const fs::path& root);
std::string readText(const fs::path& file);
void writeText(const fs::path& file, const std::string& text);

}  // namespace updatetest
