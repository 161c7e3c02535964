#pragma once
// The search for a win: breadth first over the positions where the character
// hangs at rest, each reached by playing its moves from the level's loading.
// A move is one drag of one hand to a node (straight, or bent round a
// trap), one let-go at a point, or, where something in the level moves on
// its own, a wait. Positions already seen and moves that cannot reach their
// node are left out.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/input_script.h"
#include "shell/game_app.h"

struct Move {
    enum class Kind { Drag, LetGo, Wait };
    Kind kind = Kind::Drag;
    int hand = 0;        // 0 left, 1 right
    int node = -1;       // Drag: index in the level's node list
    int bend = 0;        // Drag: 0 straight, -1 or 1 bent to one side
    bool touch = false;  // Drag: by way of `point` (a switch, a lever, a win zone)
    engine::Vec2 point;  // LetGo: where the hand is let go; Drag with `touch`: the point passed
    float seconds = 0;   // Wait
    std::string Describe() const;
};

// One move as played: the path the hand was dragged along, for hint lines.
struct PlayedMove {
    Move move;
    std::vector<engine::Vec2> path;  // from the hand's node to the release point
};

// Which win is wanted: the fewest moves, or the plainest way (short reaches,
// no rest in the warning zone, let-goes downward), which hint lines show.
enum class Route { Shortest, Comfortable };

struct SearchLimits {
    int maxStates = 4000;
    double maxSeconds = 300;
    Route route = Route::Shortest;
};

struct SearchResult {
    enum class Verdict { Win, NoWin, GaveUp, Broken };
    Verdict verdict = Verdict::Broken;
    std::vector<PlayedMove> solution;  // the moves of the shortest win
    std::vector<InputEvent> events;    // the same as recorded input
    double winTime = 0;                // level time of the outcome
    int states = 0;                    // positions at rest explored
    int plays = 0;                     // moves played
    double seconds = 0;                // wall time of the search
    std::string error;                 // Broken: why
    std::string title;                 // the level's title
    Route route = Route::Shortest;     // which win `solution` is (the shortest when no plainer one was found)
    // Measures of difficulty.
    int nodes = 0;            // nodes in the level
    int decoys = 0;           // nodes the win never touches
    int firstMoves = 0;       // moves possible from the start
    int firstMovesLost = 0;   // of those, the ones that lose at once
    double branching = 0;     // moves tried per position, on average
    bool moving = false;      // something in the level moves on its own
    double timingWindow = 1;  // share of small delays of each move that still win (1 when timing does not matter)
    int letGoPoints = 0;      // a win by a fall: the let-go points of its last position
    int letGoWins = 0;        // of those, the ones that win
    double score = 0;         // the difficulty, from the measures above
};

SearchResult Solve(const GameSetup& setup, const SearchLimits& limits);

// Plays recorded events from the level's loading; the outcome and its time.
bool ReplayWins(const GameSetup& setup, const std::vector<InputEvent>& events, double* outcomeTime);
