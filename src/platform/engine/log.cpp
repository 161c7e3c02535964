#include "platform/engine/log.h"

#include "platform/engine/core/engine.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

namespace engine::log {

namespace {
struct State {
    std::mutex mutex;
    std::FILE* file = nullptr;
    // The date and time of the file's lines, to the second, formatted once a second.
    std::time_t stampSecond = -1;
    char stamp[32] = {};
    size_t stampLength = 0;
    Sink testSink = nullptr;
    void* testUser = nullptr;
    bool toStdout = false;
    Level consoleMinimum = Level::Info;

    ~State() {
        if (file) std::fclose(file);
    }
};
State& state() {
    static State s;
    return s;
}
// Outside the state and atomic, so that a frame's hold and release take no
// lock: a line's writer marks `g_held` before it reads `g_holds`, a release
// lowers `g_holds` before it reads `g_held`, so one of the two always writes
// the line out.
std::atomic<int> g_holds{0};
std::atomic<bool> g_held{false};  // lines wait in the buffers (a frame without any costs nothing at its end)
std::string_view NameOf(Level l) {
    switch (l) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}
// A console line as "[info] text": one write on standard error (which
// stdio does not buffer); on standard output, stdio's buffer, which keeps
// the order of everything else printed there.
void WriteConsole(const State& s, Level level, const std::string& message) {
    fmt::memory_buffer line;
    line.push_back('[');
    line.append(NameOf(level));
    line.append(std::string_view("] "));
    line.append(message.data(), message.data() + message.size());
    line.push_back('\n');
    std::FILE* out = s.toStdout ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
}
// A file line as "2026-05-01 14:03:07.125 [info] text", the local time to the millisecond.
void WriteFileLine(State& s, Level level, const std::string& message) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    if (second != s.stampSecond) {
        std::tm local{};
        localtime_r(&second, &local);
        s.stampLength = std::strftime(s.stamp, sizeof s.stamp, "%Y-%m-%d %H:%M:%S", &local);
        s.stampSecond = second;
    }
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    fmt::memory_buffer line;
    line.append(std::string_view(s.stamp, s.stampLength));
    const auto millisecond = static_cast<int>(sinceEpoch % 1000);
    const char fraction[] = {'.',
                             static_cast<char>('0' + millisecond / 100),
                             static_cast<char>('0' + millisecond / 10 % 10),
                             static_cast<char>('0' + millisecond % 10),
                             ' ',
                             '['};
    line.append(std::string_view(fraction, sizeof fraction));
    line.append(NameOf(level));
    line.append(std::string_view("] "));
    line.append(message.data(), message.data() + message.size());
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), s.file);
}
void CloseFile(State& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}
// Every engine frame holds the lines it writes, once they go to a buffer
// (standard output, the file).
void HoldFramesLines() { Engine::SetFrameBracket({&Hold, &Release}); }
// Writes out what the console and the file keep in their buffers.
// Under the lock.
void FlushHeld(State& s) {
    if (!g_held.exchange(false)) return;
    if (s.toStdout) std::fflush(stdout);
    if (s.file) std::fflush(s.file);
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
    CloseFile(s);  // a file opened before is closed before it moves
    RotateFiles(directory, kKeptRuns);
    // A fresh file, written at its end from then on.
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    s.file = std::fopen(path.c_str(), "wb");
    if (s.file) {
        std::fclose(s.file);
        s.file = std::fopen(path.c_str(), "ab");
    }
    if (!s.file) {
        const std::string why = std::generic_category().message(errno);
        WriteConsole(s, Level::Warning,
                     fmt::format("cannot open the log file in {}: Failed opening file {} for writing: {}", directory,
                                 path, why));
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
    if (s.file) WriteFileLine(s, level, message);
    g_held = true;
    if (g_holds.load() == 0 || level >= Level::Warning) FlushHeld(s);
    if (s.testSink) s.testSink(level, message, s.testUser);
}

void Hold() { ++g_holds; }

void Release() {
    if (--g_holds == 0 && g_held.load()) {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        FlushHeld(s);
    }
}

}  // namespace engine::log
