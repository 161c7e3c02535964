#pragma once
// The command line of the `handhold` executable.
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::string dataDir;            // persistent data elsewhere than the user's folder
    std::optional<int> level;       // start at this level
    std::string levelFile;          // play the level template in this file
    std::string inputFile;          // play recorded input (headless)
    std::string recordFile;         // record the player's input (window)
    std::string playthroughDir;     // play every level from level 1 with the inputs in this folder
    std::string screenshot;         // save the last frame as PNG
    std::string remoteConfig;       // read the remote configuration from this address
    bool demo = false;              // show the engine demo scene instead of the game
    bool stats = false;             // print frame-time percentiles at the end
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when the command line is fine
};

ParseResult ParseOptions(int argc, char** argv);
const char* UsageText();
