#pragma once
// Every host-backed test gets a fresh simulated Mac of its own.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mirltest {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// How a program started by a test is wired up.
struct StartOptions {
    std::string out;        // a file for standard output (empty: inherited)
    std::string err;        // a file for standard error (empty: inherited; "=out": with out)
    int outFd = -1;         // a descriptor to take as standard output instead of `out`
    bool ownGroup = false;  // leader of a new process group
};

// Starts a program with the test's environment; -1 when it cannot be started.
pid_t startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const StartOptions& options = {});
// The exit status, or 128 + signal; nullopt when still running after `timeout`.
std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds timeout);
int waitExit(pid_t pid);

// Runs a program to its end; returns its exit status (or 128 + signal, -1 when it cannot start).
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace mirltest
