/*
 * Names a folder by process id and a per-process counter, clears any leftover of that name, and
 * deletes it on destruction.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <atomic>

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("handhold-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
