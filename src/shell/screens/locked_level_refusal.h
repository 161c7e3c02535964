#pragma once
// On a level tile's button: a tap on a locked level is refused where the
// player can see and hear it (the tile shakes, a knock sounds, a message says
// which level opens it). The button itself takes no taps while locked.
#include "platform/engine/core/object.h"
#include "platform/engine/ui/pointer_events.h"

class LockedLevelRefusal : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    static constexpr float kShakeSeconds = 0.3f;
    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    void Refuse();

private:
    bool shaking_ = false;
};
