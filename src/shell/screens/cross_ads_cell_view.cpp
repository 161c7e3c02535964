/*
 * Registers the row's fields and, when the row starts, asks its linked event for the panel;
 * without a link nothing happens.
 */
#include "shell/screens/cross_ads_cell_view.h"

#include "platform/engine/core/type_registry.h"

HH_COMPONENT(
    CrossAdsCellView, "CrossAdsCellView",
    .Field("cellIdentifier", &CrossAdsCellView::cellIdentifier).Field("crossAds", &CrossAdsCellView::crossAds));

void CrossAdsCellView::SetData(const ListLevelEntries& entries, int startingIndex) { Remember(entries, startingIndex); }

void CrossAdsCellView::Start() {
    if (CrossAdsEvent* e = crossAds.get()) e->ShowCrossAds();
}
