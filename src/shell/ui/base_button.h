#pragma once
// The game's button: a press grows it a little and shrinks it back, then the
// action runs; a click sound plays at the press. Clicks that arrive while
// the press animation runs are dropped.
#include <string>

#include "platform/engine/ui/button.h"

class BaseButton : public engine::ui::Button {
public:
    // Template fields.
    float percentScale = 110;  // the pressed look, in per cent of the resting scale
    bool isEffect = true;      // play the press animation before the action
    bool isSound = true;       // play the click sound
    bool isAnimRun = false;    // true while the press animation runs

    void OnPointerClick(const engine::ui::PointerEventData& e) override;

protected:
    // One phase of the press animation (grow, then shrink back) and the click sound.
    virtual float PhaseDuration() const { return 0.1f; }
    virtual const char* ClickSound() const { return "sfx_button"; }
};
