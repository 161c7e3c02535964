/*
 * Turns a row index into the level numbers of the cells in that row.
 */
#include "shell/screens/level_row_cell_view.h"

#include "platform/engine/core/type_registry.h"

HH_COMPONENT(LevelRowCellView, "LevelRowCellView",
             .Field("cellIdentifier", &LevelRowCellView::cellIdentifier)
                 .Field("rowCellViews", &LevelRowCellView::rowCellViews, engine::Required));

void LevelRowCellView::SetData(const ListLevelEntries& entries, int startingIndex) {
    Remember(entries, startingIndex);
    const int count = static_cast<int>(rowCellViews.size());
    const std::shared_ptr<Data> entry = startingIndex >= 0 && startingIndex < static_cast<int>(entries.size())
                                            ? entries[startingIndex]
                                            : nullptr;
    // Levels count from 1: with three cells, row 2 shows 7, 8 and 9. The number of cells must
    // equal the list's numberOfCellsPerRow, or rows would skip or repeat levels.
    for (int i = 0; i < count; ++i)
        if (LevelCellView* cell = rowCellViews[i].get()) cell->SetData(entry, startingIndex * count + i + 1);
}
