#pragma once
// Headless replays of recorded input and recording in the window.
#include <cstdio>
#include <string>

#include "app/options.h"

#include "platform/engine/core/object.h"

namespace engine {
class Engine;
}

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
