#pragma once
// A row of the level list: a fixed number of level cells side by side.
#include <vector>

#include "shell/screens/level_cell_view.h"
#include "shell/screens/list_level_row.h"

class LevelRowCellView : public ListLevelRow {
public:
    std::vector<engine::Handle<LevelCellView>> rowCellViews;

    // Fills row `startingIndex` (0 holds the first levels) of `entries`.
    void SetData(const ListLevelEntries& entries, int startingIndex);
};
