#include "platform/UnifiedLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/Root.h"

namespace platform::unifiedlog {

namespace {

std::filesystem::path logFile() {
    auto root = host::root();
    host::ensureDir(root);
    return root / "log.jsonl";
}

double nowUnix() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void append(std::string_view subsystem, std::string_view category, std::string_view message) {
    nlohmann::json entry = {{"time", nowUnix()},
                            {"pid", static_cast<int>(::getpid())},
                            {"subsystem", subsystem},
                            {"category", category},
                            {"message", message}};
    // Text that is not UTF-8 is logged with replacement characters rather than lost.
    std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    // O_NONBLOCK: a FIFO in its place (with no reader, or a full one) costs the line, never a
    // wait; the guard logs while it recovers.
    int fd = ::open(logFile().c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return;
    // One write per line: O_APPEND places each whole write at the end, so lines from several
    // processes never interleave.
    ssize_t n;
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    ::close(fd);
}

// A line whose fields are present but of the wrong type counts as malformed.
std::optional<Entry> decode(const std::string& line) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Entry e;
    bool ok = true;
    auto text = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            ok = false;
    };
    if (auto it = j.find("time"); it != j.end()) {
        if (it->is_number())
            e.unixTime = it->get<double>();
        else
            ok = false;
    }
    if (auto it = j.find("pid"); it != j.end()) {
        if (it->is_number_integer())
            e.pid = it->get<int>();
        else
            ok = false;
    }
    text("subsystem", e.subsystem);
    text("category", e.category);
    text("message", e.message);
    if (!ok) return std::nullopt;
    return e;
}

}  // namespace

void log(std::string_view subsystem, std::string_view category, std::string_view message) {
    append(subsystem, category, message);
}

void plain(std::string_view message) {
    append("", "", message);
}

std::vector<Entry> entries() {
    std::vector<Entry> out;
    // A FIFO or a device in its place would never end.
    const auto path = host::root() / "log.jsonl";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (auto e = decode(line)) out.push_back(std::move(*e));
    }
    return out;
}

}  // namespace platform::unifiedlog
