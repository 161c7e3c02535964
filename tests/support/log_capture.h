#pragma once
// Collects the log lines written while it exists, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace testing_support {

class LogCapture {
public:
    using Level = engine::log::Level;
    struct Line {
        Level level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: service threads may be writing meanwhile.
    std::vector<Line> lines() const;
    // The lines of exactly that level.
    std::vector<std::string> At(Level level) const;
    // The lines of that level and the graver ones (warnings and errors).
    std::vector<std::string> AtLeast(Level level) const;
    int Count(Level level) const;
    // The lines of that level, each followed by a new line, for matching and
    // failure messages.
    std::string Text(Level level) const;
    // Whether a line of `atLeast` or a graver level holds `part`.
    bool Contains(const std::string& part, Level atLeast = Level::Info) const;
    // How many lines of that level hold `part`.
    int CountContaining(Level level, const std::string& part) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace testing_support
