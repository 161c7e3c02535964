#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine/log.h"

namespace fuzz {

const std::string& ScratchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("handhold-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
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
