#include "platform/engine/core/frame_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace engine {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t FrameTimingLog::CountWorkOver(double seconds) const {
    return static_cast<size_t>(
        std::count_if(frames_.begin(), frames_.end(), [&](const FrameTiming& t) { return t.work() > seconds; }));
}

double FrameTimingLog::Percentile(double (*column)(const FrameTiming&), double p) const {
    if (frames_.empty()) return 0;
    std::vector<double> values;
    values.reserve(frames_.size());
    for (const FrameTiming& t : frames_) values.push_back(column(t));
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p % of the frames at or below it.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
    size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

std::string FrameTimingLog::Report() const {
    struct Column {
        const char* name;
        double (*get)(const FrameTiming&);
    };
    static const Column kColumns[] = {
        {"logic", [](const FrameTiming& t) { return t.logic; }},
        {"physics", [](const FrameTiming& t) { return t.physics; }},
        {"drawing", [](const FrameTiming& t) { return t.drawing; }},
        {"waiting", [](const FrameTiming& t) { return t.waiting; }},
        {"work", [](const FrameTiming& t) { return t.work(); }},
    };
    char line[160];
    std::string out;
    std::snprintf(line, sizeof line, "frame times over %zu frames (ms)      p50      p90      p99      max\n",
                  frames_.size());
    out += line;
    for (const Column& c : kColumns) {
        std::snprintf(line, sizeof line, "  %-31s %8.3f %8.3f %8.3f %8.3f\n", c.name, Percentile(c.get, 50) * 1e3,
                      Percentile(c.get, 90) * 1e3, Percentile(c.get, 99) * 1e3, Percentile(c.get, 100) * 1e3);
        out += line;
    }
    std::snprintf(line, sizeof line, "frames over %.1f ms of work: %zu\n", kFrameBudget * 1e3,
                  CountWorkOver(kFrameBudget));
    out += line;
    double work = 0, length = 0;
    for (const FrameTiming& t : frames_) {
        work += t.work();
        length += t.length;
    }
    std::snprintf(line, sizeof line, "run: %.2f s of frames in %.1f ms of work, %.0f times real time\n", length,
                  work * 1e3, work > 0 ? length / work : 0.0);
    out += line;
    if (!frames_.empty() && startedAt > 0) {
        std::snprintf(line, sizeof line, "first frame done %.1f ms after start (steady clock %.6f s)\n",
                      (frames_.front().end - startedAt) * 1e3, frames_.front().end);
        out += line;
    }
    return out;
}

}  // namespace engine
