#pragma once
// Hint lines written from a win: one line per drag, along the path the hand
// was dragged, so that a level's hints always show a win that works.
#include <string>
#include <vector>

#include "search.h"

// Replaces the hint lines of the level template in `file` (its
// `listLineHint` and the line objects it names) by the drags of `solution`.
// The rest of the file is kept as it was. Waits get no line. The number of
// lines written, or -1 with one line in `error`.
int WriteHintLines(const std::string& file, const std::vector<PlayedMove>& solution, std::string& error);

// The points of one hint line along `path`: evenly spaced, the ends included.
std::vector<engine::Vec2> HintPoints(const std::vector<engine::Vec2>& path);
