/*
 * Registers the promo panel with its serialised fields and turns a click on the frame's button
 * into a call of whatever handler `OnClickCross` holds at that moment.
 */
#include "services/cross_ads_prefab.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/curve_field.h"

HH_COMPONENT(CrossAdsPrefab, "CrossAdsPrefab",
             .Field("textGameName", &CrossAdsPrefab::textGameName, engine::Required)
                 .Field("viewFrame", &CrossAdsPrefab::viewFrame, engine::Required)
                 .Field("objCrossAds", &CrossAdsPrefab::objCrossAds, engine::Required)
                 .Field("curveIn", &CrossAdsPrefab::curveIn));

void CrossAdsPrefab::Awake() {
    // The frame is the tap area.
    if (engine::GameObject* frame = viewFrame.get())
        if (auto* button = frame->GetComponent<engine::ui::Button>())
            button->onClick.AddListener(this, [this] { ClickCrossAds(); });
}

void CrossAdsPrefab::ClickCrossAds() {
    // With no handler set the tap does nothing; calling an empty std::function would throw.
    if (OnClickCross) OnClickCross();
}
