#pragma once
// A row of the level list remembers the entries it was last filled from
// (owned by the level list) and its index in them.
#include "platform/engine/ui/list_view.h"
#include "shell/screens/list_level_data.h"

class ListLevelRow : public engine::ui::ListViewCell {
public:
    const ListLevelEntries* entries() const { return entries_; }
    int startingIndex() const { return startingIndex_; }

protected:
    void Remember(const ListLevelEntries& entries, int startingIndex) {
        entries_ = &entries;
        startingIndex_ = startingIndex;
    }

private:
    const ListLevelEntries* entries_ = nullptr;
    int startingIndex_ = -1;
};
