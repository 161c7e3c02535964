#pragma once
// The debug log: information, warning and error lines to the console and to
// "handhold.log" in the data folder.
#include <string>

#include <spdlog/fmt/fmt.h>

namespace engine::log {

enum class Level { Info, Warning, Error };

// The log file of this run, and how many runs' logs are kept: the previous
// runs' logs move to "handhold.log.1" (the last run) up to "handhold.log.4".
inline constexpr const char* kFileName = "handhold.log";
inline constexpr int kKeptRuns = 5;

// Where the log file goes; until called, the console only. Safe to call
// again. Each call starts a fresh file and moves the older ones one place on.
void OpenFile(const std::string& directory);
// Moves "handhold.log" to "handhold.log.1" and so on, keeping `keep` files in all.
void RotateFiles(const std::string& directory, int keep);
// Console lines go to standard output instead of standard error (automation runs).
void ConsoleToStdout(bool toStdout);
// Console lines below `level` are left out (the file keeps every line).
void ConsoleMinimum(Level level);
void Write(Level level, const std::string& message);

// Lines written while held wait in the console's and the file's buffers and
// are written together when the last hold ends: a frame writes its lines in
// one go rather than two system calls a line. Warnings and errors are
// written at once, with every line held before them; a crash loses at most
// the information lines of the frame it happens in.
// Each Hold is paired with one Release (HeldLines does it).
void Hold();
void Release();
// Holds the lines until Release or the end of its life. Every engine frame holds
// its lines once the log writes to a file or standard output (Engine::SetFrameBracket).
class HeldLines {
public:
    HeldLines() { Hold(); }
    ~HeldLines() { Release(); }
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    void Release() {
        if (held_) log::Release();
        held_ = false;
    }

private:
    bool held_ = true;
};

// Lets tests see what was written: called for every line while installed.
using Sink = void (*)(Level, const std::string&, void* user);
void SetTestSink(Sink sink, void* user);

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace engine::log
