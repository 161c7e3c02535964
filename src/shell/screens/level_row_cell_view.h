#pragma once
// A row of the level list: a fixed number of level cells side by side.
#include <vector>

#include "platform/engine/ui/list_view.h"
#include "shell/screens/level_cell_view.h"
#include "shell/screens/list_level_data.h"

class LevelRowCellView : public engine::ui::ListViewCell {
public:
    std::vector<engine::Handle<LevelCellView>> rowCellViews;

    // Fills row `startingIndex` (0 holds the first levels) of `entries`.
    void SetData(const ListLevelEntries& entries, int startingIndex);

    // The list the row was last filled from (owned by the level list) and its index.
    const ListLevelEntries* entries() const { return entries_; }
    int startingIndex() const { return startingIndex_; }

private:
    const ListLevelEntries* entries_ = nullptr;
    int startingIndex_ = -1;
};
