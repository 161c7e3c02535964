#pragma once
// The closing row of the level list, under the last level row. Its slot is
// where the cross-promotion panel goes; until that panel exists the slot
// stays empty and the row is a plain gap at the end of the list.
#include "platform/engine/ui/list_view.h"
#include "shell/screens/list_level_data.h"

class CrossAdsCellView : public engine::ui::ListViewCell {
public:
    engine::Handle<engine::GameObject> crossAds;

    // Keeps the list and the index; the row shows nothing that depends on them.
    void SetData(const ListLevelEntries& entries, int startingIndex);

    const ListLevelEntries* entries() const { return entries_; }
    int startingIndex() const { return startingIndex_; }

private:
    const ListLevelEntries* entries_ = nullptr;
    int startingIndex_ = -1;
};
