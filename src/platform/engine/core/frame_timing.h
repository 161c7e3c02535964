#pragma once
// Where each frame's time went on the main thread, and the percentiles of a
// whole run (`handhold --stats`, the benchmarks).
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Seconds of one frame.
struct FrameTiming {
    double logic = 0;    // components, routines, tweens, UI events, deferred destroys
    double physics = 0;  // the physics steps of the frame
    double drawing = 0;  // building and drawing the frame
    double waiting = 0;  // showing it (vsync), sleeping to keep the frame rate, waiting for a worker
    double end = 0;      // when its work ended, steady-clock seconds (CLOCK_MONOTONIC)
    double length = 0;   // the frame's length on the game's clock (unscaled)
    // What the main thread spent working on the frame.
    double work() const { return logic + physics + drawing; }
};

// The steady clock (CLOCK_MONOTONIC) in seconds.
double SteadySeconds();

class FrameTimingLog {
public:
    // When the run began (steady-clock seconds), for the start-up line of the report.
    double startedAt = 0;
    void Add(const FrameTiming& t) { frames_.push_back(t); }
    size_t size() const { return frames_.size(); }
    const std::vector<FrameTiming>& frames() const { return frames_; }
    // Frames whose work took longer than `seconds`.
    size_t CountWorkOver(double seconds) const;
    // The p-th percentile (0-100) of one column, in seconds: `column` picks it.
    double Percentile(double (*column)(const FrameTiming&), double p) const;
    // A small table: p50, p90, p99 and the worst frame of each column in
    // milliseconds, the frames over a 60 Hz frame's time and when the first
    // frame was done.
    std::string Report() const;

private:
    std::vector<FrameTiming> frames_;
};

// Main-thread time a frame may take at 60 frames a second.
constexpr double kFrameBudget = 1.0 / 60.0;

}  // namespace engine
