#pragma once
// Collects the log lines written while it exists, from any thread.
#include <mutex>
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
                auto* self = static_cast<LogCapture*>(user);
                std::lock_guard lock(self->mutex_);
                self->lines_.push_back({level, text});
            },
            this);
    }
    ~LogCapture() { engine::log::SetTestSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: service threads may be writing meanwhile.
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> At(engine::log::Level level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    bool Contains(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace testing_support
