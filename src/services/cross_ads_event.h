#pragma once
// Where a screen wants the cross-promotion panel: `container` holds it,
// scaled by `sacle` while it is shown.
#include "platform/engine/core/object.h"

class CrossAdsEvent : public engine::Component {
public:
    engine::Handle<engine::GameObject> container;
    float sacle = 1;

    // The panel appears in `container` half a second later, if a promo is cached.
    void ShowCrossAds();
    void HideCrossAds();
};
