#pragma once
// Which level the solver plays: a level number, or a level template file.
#include <optional>
#include <string>

#include "shell/game_app.h"

struct LevelTarget {
    GameSetup setup;           // how each play of it starts
    std::string name;          // "level 7", or the file as given
    std::string templateFile;  // the template's source file, where hint lines are written
};

// `arg` is a level number (1 to 80) or the path of a level file, played as
// level `asLevel` if given, else as `handhold --level-file` would. False with
// one line in `error` when there is no such level or the file cannot be played.
bool ResolveLevel(const std::string& arg, std::optional<int> asLevel, LevelTarget& target, std::string& error);

// The shipped level `number`, if its template exists.
bool ShippedLevel(int number, LevelTarget& target);
