/*
 * Forwards a screen's show and hide requests, with its container and scale, to the Bridge, and
 * does nothing when there is no Bridge.
 */
#include "services/cross_ads_event.h"

#include "platform/engine/core/type_registry.h"
#include "services/bridge.h"

HH_COMPONENT(CrossAdsEvent, "CrossAdsEvent",
             .Field("container", &CrossAdsEvent::container, engine::Required).Field("sacle", &CrossAdsEvent::sacle));

void CrossAdsEvent::ShowCrossAds() {
    if (Bridge* b = Bridge::Instance()) b->ShowCrossAds(container.get(), sacle, 0.5f);
}

void CrossAdsEvent::HideCrossAds() {
    if (Bridge* b = Bridge::Instance()) b->HideCrossAds(container.get());
}
