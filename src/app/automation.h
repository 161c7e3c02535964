#pragma once
// Headless replays of recorded input and recording in the window.
#include <cstdio>
#include <optional>
#include <string>

#include "app/options.h"

#include "platform/engine/core/object.h"

namespace engine {
class Engine;
}

// Steps the game one frame of the fixed headless length, so that a replay
// plays the same in a window as headless; with a window the frames are kept
// to real time, so that a watcher sees the game at its own speed.
class FrameStepper {
public:
    FrameStepper(engine::Engine& engine, bool realTime);
    void operator()();
    engine::Engine& engine() const { return engine_; }

private:
    engine::Engine& engine_;
    bool realTime_;
    double deadline_ = 0;
};

// How a replay of one recorded input file against the running level play ended.
struct ReplayResult {
    enum class Kind { Win, Lose, None, Fault };
    Kind kind = Kind::None;
    double time = 0;    // seconds of level time
    std::string error;  // a fault: the file changed since it was checked
    // "win", "lose" or "none", as the outcome lines print it.
    const char* name() const;
};

// Reads a recorded input file whole: false, with a message naming the file
// and the line, when it cannot be played. `lastTime` gets its last event's time.
bool CheckRecordedInput(const std::string& file, double& lastTime, std::string& error);

// Waits for a level play to start (at most ten seconds); false if none does.
bool WaitForLevelPlay(FrameStepper& step);

// Plays a checked file against the level play running now, one line at a
// time, until the level's outcome, `limit` seconds of level time or the
// engine's frame count reaching `frameBound`.
ReplayResult PlayRecordedInput(FrameStepper& step, const std::string& file, double limit,
                               std::optional<long> frameBound = std::nullopt);

// Plays `options.inputFile` against the loaded level and prints the outcome
// line. Returns the exit code.
int RunRecordedInput(engine::Engine& engine, const Options& options);

// Writes the player's pointer input of the first level play, with times
// counted from the loading of that level.
class InputRecorder : public engine::Component {
public:
    ~InputRecorder() override;
    bool Open(const std::string& file);
    void Update() override;

private:
    std::FILE* out_ = nullptr;
};
