/*
 * Turns the solver's level argument into a LevelTarget, choosing by its form: a short run of
 * digits is looked up among the shipped levels, and anything else is loaded as a file. The file
 * route also hands the loaded level to GameController, state that lives outside the target. Both
 * routes fill `target` only once their checks have passed.
 */
#include "level_target.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "gameplay/game_controller.h"
#include "gameplay/level_file.h"
#include "platform/engine/resources.h"
#include "shell/store/local_store.h"

namespace {
// The limit of six digits keeps the later strtol within range; a longer run of digits is taken as
// a file path, as is "-3".
bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

bool ShippedLevel(int number, LevelTarget& target) {
    std::string path = "Levels/level_" + std::to_string(number);
    if (!engine::resources::Find(path, {".json"})) return false;
    target.setup.level = number;
    target.name = "level " + std::to_string(number);
    // Hints are written into the source template, not a generated copy.
    std::filesystem::path source = std::filesystem::path(HANDHOLD_SOURCE_ASSETS) / (path + ".json");
    // An empty name means the level can be played but has no source file to take hints.
    target.templateFile = std::filesystem::exists(source) ? source.string() : "";
    return true;
}

bool ResolveLevel(const std::string& arg, std::optional<int> asLevel, LevelTarget& target, std::string& error) {
    if (AllDigits(arg)) {
        if (asLevel) {
            error = "--level goes with a level file";
            return false;
        }
        // Base 10 makes leading zeros harmless: "007" is level 7.
        long n = std::strtol(arg.c_str(), nullptr, 10);
        if (n < 1 || n > LocalStore::TotalLevel) {
            error = "a level number is 1 to " + std::to_string(LocalStore::TotalLevel) + ", not " + arg;
            return false;
        }
        if (!ShippedLevel(static_cast<int>(n), target)) {
            error = "level " + arg + " has no template";
            return false;
        }
        return true;
    }
    // A level file, loaded and checked as `handhold --level-file` does, and
    // played as the level its name gives (level_13.json: 13), else level 1.
    std::string why;
    auto asset = LoadLevelFile(arg, &why);
    if (!asset) {
        error = why.empty() ? "cannot read the level file " + arg : why;
        return false;
    }
    // `asLevel` wins over the file name: level_13.json with 20 given plays as level 20.
    int number = asLevel ? *asLevel : LevelNumberOfFile(arg).value_or(1);
    GameController::levelFile = asset;
    GameController::levelFileLevel = number;
    target.setup.level = number;
    target.name = arg;
    target.templateFile = arg;
    return true;
}
