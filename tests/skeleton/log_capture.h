/*
 * The constructor registers a static callback along with the object's own address, and the
 * callback uses that address to append to the object's list until the destructor unregisters it.
 */
#pragma once
// Collects the debug log's lines while a test runs.
#include <string>
#include <vector>

#include "platform/engine/log.h"

class LogCapture {
public:
    struct Line {
        engine::log::Level level;
        std::string text;
    };
    LogCapture() { engine::log::SetTestSink(&LogCapture::Collect, this); }
    // Clears the sink instead of restoring an earlier one, so captures must not overlap.
    ~LogCapture() { engine::log::SetTestSink(nullptr, nullptr); }
    // The sink holds this object's address, and a copy's destructor would end the original's
    // capture.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    int Count(engine::log::Level level) const {
        int n = 0;
        for (auto& l : lines_) n += l.level == level;
        return n;
    }
    // Every line of that level joined, for matching and failure messages.
    std::string Text(engine::log::Level level) const {
        std::string out;
        for (auto& l : lines_)
            if (l.level == level) out += l.text + "\n";
        return out;
    }
    void Clear() { lines_.clear(); }

private:
    static void Collect(engine::log::Level level, const std::string& text, void* self) {
        static_cast<LogCapture*>(self)->lines_.push_back({level, text});
    }
    std::vector<Line> lines_;
};
