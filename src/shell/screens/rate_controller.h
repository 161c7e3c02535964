#pragma once
// The invitation to rate the game, offered after the first wins of levels
// 5, 15 and 50 to a player who has not rated yet.
#include "shell/screens/base_popup.h"

class RatePopup : public BasePopup {
public:
    bool allowClickClose = false;
    void OnOpen();
    void OnExit();
    void OnRateButtonClick();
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
