#pragma once
// The closing row of the level list, under the last level row. Its slot is
// where the cross-promotion panel goes; with no promo cached the slot stays
// empty and the row is a plain gap at the end of the list.
#include "services/cross_ads_event.h"
#include "shell/screens/list_level_row.h"

class CrossAdsCellView : public ListLevelRow {
public:
    engine::Handle<CrossAdsEvent> crossAds;

    // Asks for the panel once per row object (rows are recycled).
    void Start() override;

    // Keeps the list and the index; the row shows nothing that depends on them.
    void SetData(const ListLevelEntries& entries, int startingIndex);
};
