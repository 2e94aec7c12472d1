#pragma once
// Every host-backed test gets a fresh simulated Mac of its own.
#include <gtest/gtest.h>

#include <filesystem>

namespace mirltest {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Runs a program to its end; returns its exit status (or 128 + signal).
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace mirltest
