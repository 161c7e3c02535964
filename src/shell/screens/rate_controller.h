#pragma once
// The invitation to rate the game, offered after the first wins of levels
// 5, 15 and 50 to a player who has not rated yet.
#include <vector>

#include "shell/screens/base_popup.h"

class BaseButton;
namespace engine::ui {
class Image;
}

// Five stars and a "Not now" control. The fifth star takes the player to the
// game's store page; fewer stars thank the player and close without it.
class RatePopup : public BasePopup {
public:
    static constexpr const char* kThanksMessage = "Thanks for your stars!";
    bool allowClickClose = false;
    std::vector<engine::Handle<BaseButton>> stars;  // template: the five star buttons, in order
    engine::Handle<BaseButton> btnClose;            // template: "Not now"
    int chosenStars = 0;                            // the stars the player gave, 0 until chosen

    void Awake() override;
    void OnOpen();
    void OnExit();
    void OnRateButtonClick();
    // A tap on star `count` (1 to 5).
    void OnStarClick(int count);

private:
    void LightStars(int count);
};

class RateController : public engine::Component {
public:
    static inline RateController* instance = nullptr;
    engine::Handle<RatePopup> ratePopup;

    static bool HasRate();
    static void SetHasRate(bool v);
    static int RateLevel();
    static void SetRateLevel(int v);

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void CheckRateStatus(int currentLevel);
    void ShowRatePopup();
    void ShowRate() { ShowRatePopup(); }
};
