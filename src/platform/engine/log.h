#pragma once
// The debug log: information, warning and error lines to the console and to
// "handhold.log" in the data folder.
#include <string>

#include <spdlog/fmt/fmt.h>

namespace engine::log {

enum class Level { Info, Warning, Error };

// Where the log file goes; until called, the console only. Safe to call again.
void OpenFile(const std::string& directory);
// Console lines go to standard output instead of standard error (automation runs).
void ConsoleToStdout(bool toStdout);
// Console lines below `level` are left out (the file keeps every line).
void ConsoleMinimum(Level level);
void Write(Level level, const std::string& message);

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
