#pragma once
// The quicker button of the menus and toggles: a 0.05 s grow-and-back and the
// "sfx_ui_select" click, otherwise a BaseButton.
#include "shell/ui/base_button.h"

class ButtonEffect : public BaseButton {
protected:
    float PhaseDuration() const override { return 0.05f; }
    const char* ClickSound() const override { return "sfx_ui_select"; }
};
