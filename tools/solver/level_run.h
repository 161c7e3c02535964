#pragma once
// One play of a level from its loading, exactly as `handhold --input` plays a
// recorded file: a fresh game is started headless (nothing is drawn), and
// every frame first injects the events that are due, then runs. Moves add
// their events while the level runs; each event is kept as the recorded file
// will hold it, so that replaying the file repeats the play frame for frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/game_controller.h"
#include "shell/core/input_script.h"
#include "shell/game_app.h"

namespace engine {
class Engine;
}
class Level;
class PlayerController;
class HandController;
class Node;

class LevelRun {
public:
    // Starts a game on `setup` and runs it until the level is being played.
    explicit LevelRun(const GameSetup& setup);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // The level is loaded and being played.
    bool ok() const { return ok_; }
    // Seconds of level time, as the recorded file counts them.
    double time() const;
    // Frames run since the level was loaded.
    long frames() const { return frames_; }
    GameController::Outcome outcome() const;
    bool decided() const { return outcome() != GameController::Outcome::None; }

    // Adds an event now: the replay injects it before the coming frame.
    void Add(InputEvent::Kind kind, engine::Vec2 world);
    // Appends events recorded earlier (a prefix to repeat).
    void Append(const std::vector<InputEvent>& events);
    const std::vector<InputEvent>& events() const { return events_; }

    // One frame: the due events, then the frame. False once the outcome is
    // known (the frame is then not run, as the replay stops there).
    bool Step();
    // Steps until `frames()` reaches `frame` or the outcome is known.
    bool RunTo(long frame);

    Level* level() const;
    PlayerController* player() const;
    HandController* hand(int which) const;  // 0 left, 1 right
    engine::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    long frames_ = 0;
    bool ok_ = false;
};

// Opens the game's data (settings, log) once, in a folder of its own that is
// removed at exit. False with a reason when it cannot.
bool OpenSolverData(std::string* error);
