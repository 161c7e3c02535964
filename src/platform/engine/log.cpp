#include "platform/engine/log.h"

#include <filesystem>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {

namespace {
struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    Sink testSink = nullptr;
    void* testUser = nullptr;
    bool toStdout = false;
    Level consoleMinimum = Level::Info;
};
State& state() {
    static State s;
    return s;
}
std::shared_ptr<spdlog::logger> MakeConsole(bool toStdout) {
    std::shared_ptr<spdlog::logger> l;
    if (toStdout)
        l = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    else
        l = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::info);
    return l;
}
spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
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
    s.file.reset();  // a file opened before is closed before it moves
    RotateFiles(directory, kKeptRuns);
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
            (std::filesystem::path(directory) / kFileName).string(), true);
        s.file = std::make_shared<spdlog::logger>("file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        if (!s.console) s.console = MakeConsole(s.toStdout);
        s.console->warn("cannot open the log file in {}: {}", directory, e.what());
    }
}

void ConsoleToStdout(bool toStdout) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStdout = toStdout;
    s.console = MakeConsole(toStdout);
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
    if (level >= s.consoleMinimum) {
        if (!s.console) s.console = MakeConsole(s.toStdout);
        s.console->log(ToSpd(level), message);
        if (s.toStdout) s.console->flush();
    }
    if (s.file) s.file->log(ToSpd(level), message);
    if (s.testSink) s.testSink(level, message, s.testUser);
}

}  // namespace engine::log
