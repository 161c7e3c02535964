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
    // The popup's heading: the level is complete, or, after the last level, the game.
    engine::Handle<engine::ui::Text> txtTitle;
    static constexpr const char* kLevelComplete = "LEVEL COMPLETE!";
    static constexpr const char* kGameComplete = "GAME COMPLETE!";
    engine::Handle<engine::ui::Button> btnReplay, btnLevels, btnNext;
    engine::Handle<CrossAdsEvent> crossAds;
    int coinReward = 0;
    // Coins that fly from the win pose into the coin count on a level's first
    // win: three, and one more for every coin picked up on the way (at most kMaxFlyingCoins).
    static constexpr int kFirstWinCoins = 3, kMaxFlyingCoins = 12;
    static constexpr float kCoinFlight = 0.7f, kCoinGap = 0.15f;

    void Awake() override;
    void Show(int reward);
    void OnOpen();
    void OnReplay();
    void OnNext();
    void OnSelectLevel();
    // Sends the first win's coins on their way (each pays as it lands).
    void FlyCoins();
    // Lands every coin still flying at once (a coin given is never lost) and
    // takes their banner away.
    void LandCoins();

private:
    void ShowCoinCount();
};
