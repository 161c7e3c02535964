#pragma once
// Headless replays of recorded input and recording in the window.
#include <cstdio>
#include <string>

#include "app/options.h"

namespace engine {
class Engine;
}

// Plays `options.inputFile` against the loaded level and prints the outcome
// line. Returns the exit code.
int RunRecordedInput(engine::Engine& engine, const Options& options);

// Writes the player's pointer input, with times counted from the loading of
// the level being played.
class InputRecorder {
public:
    explicit InputRecorder(const std::string& file);
    ~InputRecorder();
    bool ok() const { return out_ != nullptr; }
    // Call once per frame, after the frame ran.
    void Capture();

private:
    std::FILE* out_ = nullptr;
};
