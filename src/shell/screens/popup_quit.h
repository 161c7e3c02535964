#pragma once
// "Leave the game?" with a yes and a no: what the back key asks on the main
// menu before the game closes.
#include "shell/screens/base_popup.h"

class BaseButton;

class PopupQuit : public BasePopup {
public:
    engine::Handle<BaseButton> btnYes, btnNo;  // template

    void Awake() override;
    void Open();
    void OnNo();
    void OnYes();
    bool isOpen() const;
};
