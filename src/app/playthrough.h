#pragma once
// The whole game played through from a new player's start: each level won
// with its recorded input, the win popup's next button pressed as a player
// presses it, on to the last level and the end of the game
// (`handhold --playthrough DIR`, docs/automation.md).
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"

namespace engine {
class Engine;
}

struct PlaythroughPlan {
    // The levels the game can play from level 1 on, without a gap: one
    // input file each, checked whole (inputs[0] is level 1's).
    std::vector<std::string> inputs;
    std::vector<double> lastTimes;
    // A fresh data folder made for this run (no --data-dir): it is removed
    // when the run reaches the end of the game and kept, for its log, when not.
    std::filesystem::path ownDataDir;
    bool keepDataDir = true;
    ~PlaythroughPlan();
};

// Before the game starts: every level's input file is there and readable,
// and the run has a data folder of its own. False with one line in `error`.
bool PreparePlaythrough(const Options& options, PlaythroughPlan& plan, std::string& dataDir, std::string& error);

// Once the data folder is open: the store holds no progress yet.
bool PlaythroughStoreIsFresh(std::string& error);

// Plays the game through, one line a level and a last line. Exit code 0 when
// the end of the game was reached and stored, 1 when the play-through stopped
// before it, 2 when an input file changed under it.
int RunPlaythrough(engine::Engine& engine, const Options& options, PlaythroughPlan& plan);
