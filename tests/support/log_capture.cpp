/*
 * Keeps the lines the engine's log hands to its sink, under a mutex so that threads may write
 * while a test reads; the queries work on copies.
 */
#include "support/log_capture.h"

namespace testing_support {

LogCapture::LogCapture() {
    // The lambda captures nothing, so the object reaches it through `user`.
    engine::log::SetTestSink(
        [](Level level, const std::string& text, void* user) {
            auto* self = static_cast<LogCapture*>(user);
            std::lock_guard lock(self->mutex_);
            self->lines_.push_back({level, text});
        },
        this);
}

// The sink holds a raw pointer to this object, so it is withdrawn before the members are
// destroyed.
LogCapture::~LogCapture() { engine::log::SetTestSink(nullptr, nullptr); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::At(Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

// Compares the enum's numbers, so graver levels must have the higher ones.
std::vector<std::string> LogCapture::AtLeast(Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (static_cast<int>(l.level) >= static_cast<int>(level)) out.push_back(l.text);
    return out;
}

// Takes no lock itself: At locks the mutex, which is not recursive.
int LogCapture::Count(Level level) const { return static_cast<int>(At(level).size()); }

std::string LogCapture::Text(Level level) const {
    std::string out;
    for (const auto& text : At(level)) out += text + "\n";
    return out;
}

bool LogCapture::Contains(const std::string& part, Level atLeast) const {
    for (const auto& text : AtLeast(atLeast))
        if (text.find(part) != std::string::npos) return true;
    return false;
}

int LogCapture::CountContaining(Level level, const std::string& part) const {
    int n = 0;
    // A line counts once, however often it holds the part.
    for (const auto& text : At(level)) n += text.find(part) != std::string::npos;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace testing_support
