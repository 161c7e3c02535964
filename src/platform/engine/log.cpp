#include "platform/engine/log.h"

#include "platform/engine/core/engine.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

namespace engine::log {

namespace {
struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> file;
    Sink testSink = nullptr;
    void* testUser = nullptr;
    bool toStdout = false;
    Level consoleMinimum = Level::Info;
    // Atomic, so that a frame's hold and release take no lock: a line's
    // writer marks `held` before it reads `holds`, a release lowers `holds`
    // before it reads `held`, so one of the two always writes the line out.
    std::atomic<int> holds{0};
    std::atomic<bool> held{false};  // lines wait in the buffers (a frame without any costs nothing at its end)
};
State& state() {
    static State s;
    return s;
}
spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
// A console line as "[info] text": one write on standard error (which
// stdio does not buffer); on standard output, stdio's buffer, which keeps
// the order of everything else printed there.
void WriteConsole(const State& s, Level level, const std::string& message) {
    fmt::memory_buffer line;
    const spdlog::string_view_t name = spdlog::level::to_string_view(ToSpd(level));
    line.push_back('[');
    line.append(name.data(), name.data() + name.size());
    line.append(std::string_view("] "));
    line.append(message.data(), message.data() + message.size());
    line.push_back('\n');
    std::FILE* out = s.toStdout ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
}
// Every engine frame holds the lines it writes, once they go to a buffer
// (standard output, the file).
void HoldFramesLines() { Engine::SetFrameBracket({&Hold, &Release}); }
// Writes out what the console and the file keep in their buffers.
// Under the lock.
void FlushHeld(State& s) {
    if (!s.held.exchange(false)) return;
    if (s.toStdout) std::fflush(stdout);
    if (s.file) s.file->flush();
}
}  // namespace

void RotateFiles(const std::string& directory, int keep) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(directory) / kFileName;
    auto numbered = [&](int n) { return fs::path(base.string() + "." + std::to_string(n)); };
    std::error_code ec;
    // The oldest goes; each older run moves one place down; this run starts afresh.
    fs::remove(numbered(keep - 1), ec);
    for (int n = keep - 2; n >= 1; --n)
        if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
    if (keep > 1 && fs::exists(base, ec)) fs::rename(base, numbered(1), ec);
}

void OpenFile(const std::string& directory) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    HoldFramesLines();
    s.file.reset();  // a file opened before is closed before it moves
    RotateFiles(directory, kKeptRuns);
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
            (std::filesystem::path(directory) / kFileName).string(), true);
        s.file = std::make_shared<spdlog::logger>("file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        WriteConsole(s, Level::Warning, fmt::format("cannot open the log file in {}: {}", directory, e.what()));
        if (s.toStdout) std::fflush(stdout);
    }
}

void ConsoleToStdout(bool toStdout) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.toStdout && !toStdout) std::fflush(stdout);  // what is held there goes first
    s.toStdout = toStdout;
    if (toStdout) HoldFramesLines();
}

void ConsoleMinimum(Level level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleMinimum = level;
}

void SetTestSink(Sink sink, void* user) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.testSink = sink;
    s.testUser = user;
}

void Write(Level level, const std::string& message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleMinimum) WriteConsole(s, level, message);
    if (s.file) s.file->log(ToSpd(level), message);
    s.held = true;
    if (s.holds.load() == 0 || level >= Level::Warning) FlushHeld(s);
    if (s.testSink) s.testSink(level, message, s.testUser);
}

void Hold() { ++state().holds; }

void Release() {
    auto& s = state();
    if (--s.holds == 0 && s.held.load()) {
        std::lock_guard lock(s.mutex);
        FlushHeld(s);
    }
}

}  // namespace engine::log
