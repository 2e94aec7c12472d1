#include "HostFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace mirltest {

void HostFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirl-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("MIRL_HOST", root_.c_str(), 1);
}

void HostFixture::TearDown() {
    unsetenv("MIRL_HOST");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> argvStore{program.string()};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace mirltest
