#pragma once
// A simulated Mac of its own for one benchmark program: a fresh temporary root, removed again at
// the end.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mirlbench {

class TempRoot {
public:
    TempRoot() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        setenv("MIRL_HOST", path_.c_str(), 1);
    }
    ~TempRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace mirlbench
