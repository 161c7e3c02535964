#pragma once
// Collects the log lines written while it exists.
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace testing_support {

class LogCapture {
public:
    struct Line {
        engine::log::Level level;
        std::string text;
    };
    LogCapture() {
        engine::log::SetTestSink(
            [](engine::log::Level level, const std::string& text, void* user) {
                static_cast<LogCapture*>(user)->lines_.push_back({level, text});
            },
            this);
    }
    ~LogCapture() { engine::log::SetTestSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    std::vector<std::string> At(engine::log::Level level) const {
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace testing_support
