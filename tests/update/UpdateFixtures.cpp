/*
 * Builds the bundles, signatures and images that the update tests install, and measures what an
 * update did to files and memory. Bundles are written as plain files, then signed and packed by
 * running mirl-host as a child process. Waiting is done by turning the Qt event loop on the
 * calling thread, so timers and sockets of the code under test advance meanwhile. Memory is
 * measured in one of two ways, chosen at compile time by whether AddressSanitizer is on.
 */
#include "UpdateFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/HostFixture.h"

namespace updatetest {

// QCoreApplication keeps references to argc and argv, which is why they are static. The object is
// left alive until the process ends.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "update_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// The condition is tested before the clock, so one that already holds returns true without
// handling an event. A condition that is never true turns this into a plain pause with events
// running.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as empty text.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path makeBundle(const fs::path& bundle, const BundleSpec& spec) {
    // The values go into the XML unescaped, so they must not contain characters such as < or &.
    writeText(bundle / "Contents" / "Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>" +
                  spec.identifier +
                  "</string><key>CFBundleExecutable</key><string>Mirl Tove</string>"
                  "<key>CFBundleShortVersionString</key><string>" +
                  spec.version + "</string><key>CFBundleVersion</key><string>" + spec.build +
                  "</string></dict></plist>\n");
    // This file name has to equal the CFBundleExecutable written above.
    const fs::path executable = bundle / "Contents" / "MacOS" / "Mirl Tove";
    writeText(executable, spec.executable);
    ::chmod(executable.c_str(), 0755);
    writeText(bundle / "Contents" / "Resources" / "payload.txt", spec.payload);
    return bundle;
}

int tool(const std::vector<std::string>& args) {
    std::vector<std::string> all{"tool"};
    all.insert(all.end(), args.begin(), args.end());
    mirltest::StartOptions quiet;
    quiet.out = "/dev/null";
    quiet.err = "=out";
    const pid_t pid = mirltest::startProgram(fs::path(MIRL_TOOLS_DIR) / "mirl-host", all, quiet);
    return pid < 0 ? -1 : mirltest::waitExit(pid);
}

void hostSet(const std::string& path, const nlohmann::json& value) {
    ASSERT_EQ(
        mirltest::runProgram(fs::path(MIRL_TOOLS_DIR) / "mirl-host", {"set", path, value.dump()}),
        0);
}

void sign(const fs::path& bundle, const std::string& identity) {
    ASSERT_EQ(tool({"codesign", "--sign", identity, "--force", "--deep", bundle.string()}), 0);
}

void makeImage(const fs::path& source, const fs::path& image) {
    ASSERT_EQ(tool({"hdiutil", "create", "-srcfolder", source.string(), "-ov", image.string()}), 0);
}

std::int64_t peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

bool resetPeakResident() {
    // Linux takes a 5 written here as the order to bring VmHWM down to the present size. The
    // temporary stream closes with the statement, which sends the byte.
    return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

MemoryRise::MemoryRise() {
    start_ = peak_ = std::int64_t(__sanitizer_get_current_allocated_bytes());
}

void MemoryRise::sample() {
    peak_ = std::max(peak_, std::int64_t(__sanitizer_get_current_allocated_bytes()));
}

std::int64_t MemoryRise::kib() {
    sample();
    return (peak_ - start_) / 1024;
}
#else
MemoryRise::MemoryRise() {
    // start_ is in KiB in this build, so kib() has nothing to divide. If the reset fails it stays
    // -1, and kib() passes that on.
    if (resetPeakResident()) start_ = peakResidentKiB();
}

void MemoryRise::sample() {}

std::int64_t MemoryRise::kib() {
    return start_ < 0 ? -1 : peakResidentKiB() - start_;
}
#endif

std::string fileSha256(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&in);
    return hash.result().toHex().toStdString();
}

// Uses lstat, so a link is listed with its target instead of being followed. A regular file with
// mode 0644 has st_mode 33188, and its line reads path, 33188, digest. Sorting is needed because
// directory order is unspecified.
std::string treeDigest(const fs::path& root) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::string line =
            it->path().lexically_relative(root).string() + " " + std::to_string(st.st_mode);
        if (S_ISREG(st.st_mode)) line += " " + fileSha256(it->path());
        if (S_ISLNK(st.st_mode)) line += " -> " + fs::read_symlink(it->path(), ec).string();
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

}  // namespace updatetest
