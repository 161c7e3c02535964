/*
 * Sums up the recorded frames of a run as text: percentiles for each kind of time, frames over
 * budget, totals, the slowest frames and the time to the first one. Report builds it all from
 * frames_ in recorded order, using Percentile and CountWorkOver for the first two. Times are held
 * in seconds and mostly printed in milliseconds. SteadySeconds is the clock the engine stamps
 * frames with.
 */
#include "platform/engine/core/frame_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace engine {

// The steady clock never goes back, but its zero point is arbitrary: only differences between two
// readings mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t FrameTimingLog::CountWorkOver(double seconds) const {
    // Strictly over: a frame of exactly `seconds` is not counted.
    return static_cast<size_t>(
        std::count_if(frames_.begin(), frames_.end(), [&](const FrameTiming& t) { return t.work() > seconds; }));
}

// Sorts a fresh copy of the column on each call, so frames_ keeps its order. No frames give 0.
double FrameTimingLog::Percentile(double (*column)(const FrameTiming&), double p) const {
    if (frames_.empty()) return 0;
    std::vector<double> values;
    values.reserve(frames_.size());
    for (const FrameTiming& t : frames_) values.push_back(column(t));
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p % of the frames at or below it.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
    // Ranks count from 1, indices from 0: the 50th percentile of 5 frames has rank 3 (2.5 rounded
    // up) and index 2. A `p` of 0 gives rank 0, which is taken as the first value.
    size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

std::string FrameTimingLog::Report() const {
    struct Column {
        const char* name;
        double (*get)(const FrameTiming&);
    };
    // Lambdas without captures, so that they convert to the plain function pointers Percentile
    // takes. Each column is ranked on its own, so the parts at p99 may come from different frames
    // and need not add up to the work at p99.
    static const Column kColumns[] = {
        {"logic", [](const FrameTiming& t) { return t.logic; }},
        {"physics", [](const FrameTiming& t) { return t.physics; }},
        {"drawing", [](const FrameTiming& t) { return t.drawing; }},
        {"waiting", [](const FrameTiming& t) { return t.waiting; }},
        {"work", [](const FrameTiming& t) { return t.work(); }},
    };
    char line[200];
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
    double work = 0, waiting = 0, length = 0;
    for (const FrameTiming& t : frames_) {
        work += t.work();
        waiting += t.waiting;
        length += t.length;
    }
    // The time the frames really took, against the time they stood for: 10 s of frames done in 2.5
    // s is 4 times real time.
    const double wall = work + waiting;
    std::snprintf(line, sizeof line,
                  "run: %.2f s of frames in %.1f ms of work and %.1f ms of waiting, %.0f times real time\n", length,
                  work * 1e3, waiting * 1e3, wall > 0 ? length / wall : 0.0);
    out += line;
    // The worst frames by main-thread work, each with where it fell in the run.
    std::vector<size_t> order(frames_.size());
    // Indices are sorted instead of frames, because a frame's index gives its number and its
    // start.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Capped by the number of frames, since partial_sort must not be given a middle beyond the
    // end.
    const size_t shown = std::min<size_t>(3, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return frames_[a].work() > frames_[b].work(); });
    std::vector<double> startOf(frames_.size() + 1, 0.0);
    // Running sum of the lengths before each frame: after frames of 0.016 and 0.020 s the third
    // starts at 0.036 s.
    for (size_t i = 0; i < frames_.size(); ++i) startOf[i + 1] = startOf[i] + frames_[i].length;
    for (size_t k = 0; k < shown; ++k) {
        const FrameTiming& t = frames_[order[k]];
        std::snprintf(line, sizeof line,
                      "slow frame %zu at %.2f s: %.3f ms of work (logic %.3f, physics %.3f, drawing %.3f), "
                      "%.3f ms waiting\n",
                      order[k] + 1, startOf[order[k]], t.work() * 1e3, t.logic * 1e3, t.physics * 1e3, t.drawing * 1e3,
                      t.waiting * 1e3);
        out += line;
    }
    // The difference holds only if startedAt was read from the same steady clock as `end`; at 0 or
    // below the line is left out.
    if (!frames_.empty() && startedAt > 0) {
        std::snprintf(line, sizeof line, "first frame done %.1f ms after start (steady clock %.6f s)\n",
                      (frames_.front().end - startedAt) * 1e3, frames_.front().end);
        out += line;
    }
    return out;
}

}  // namespace engine
