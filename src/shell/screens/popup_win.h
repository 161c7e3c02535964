#pragma once
// The level-complete popup: zooms onto the level, grows its buttons one
// after another and may invite the player to rate the game.
#include "services/cross_ads_event.h"
#include "shell/screens/base_popup.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

class PopupWin : public BasePopup {
public:
    engine::Handle<engine::ui::Text> txtCoin;
    engine::Handle<engine::ui::Button> btnReplay, btnLevels, btnNext;
    engine::Handle<CrossAdsEvent> crossAds;
    int coinReward = 0;

    void Awake() override;
    void Show(int reward);
    void OnOpen();
    void OnReplay();
    void OnNext();
    void OnSelectLevel();
};
