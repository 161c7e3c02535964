#pragma once
// The level-complete popup: zooms onto the level, grows its buttons one
// after another and may invite the player to rate the game.
#include "shell/screens/base_popup.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

class PopupWin : public BasePopup {
public:
    engine::Handle<engine::ui::Text> txtCoin;
    // The popup's heading: the level is complete, or, after the last level, the game.
    engine::Handle<engine::ui::Text> txtTitle;
    static constexpr const char* kLevelComplete = "LEVEL COMPLETE!";
    static constexpr const char* kGameComplete = "GAME COMPLETE!";
    engine::Handle<engine::ui::Button> btnReplay, btnLevels, btnNext;
    engine::Handle<engine::GameObject> crossAds;
    int coinReward = 0;

    void Awake() override;
    void Show(int reward);
    void OnOpen();
    void OnReplay();
    void OnNext();
    void OnSelectLevel();
};
