#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/log.h"

namespace fuzz {

const std::string& ScratchDir() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* dir = [] {
        // In memory where there is such a folder: the store syncs every write.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("handhold-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(ScratchDir(), e);
        });
        return new std::string(d.string());
    }();
    return *dir;
}

void WriteFile(const std::string& file, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void QuietLog() {
    // The game's log goes to standard output, which the scripts close
    // (-close_fd_mask=1); the fuzzer's and the sanitizers' reports stay on
    // standard error.
    engine::log::ConsoleToStdout(true);
}

}  // namespace fuzz
