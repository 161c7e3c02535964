#pragma once
// The one object through which game and menu code reaches the outside
// services: rewarded ads, analytics events, the cross-promotion panel and the
// web pages. Work from other threads is posted to its queues and runs on the
// main thread once per frame.
#include <functional>
#include <mutex>
#include <string>

#include "platform/engine/core/object.h"
#include "services/main_thread_queue.h"

class Bridge : public engine::Component {
public:
    static Bridge* Instance();

    MainThreadQueue ExecuteOnMainThread;
    MainThreadQueue LogEventFirebaseOnMainThread;

    // Page addresses (settings).
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.handhold.game";
    std::string termsOfServiceUrl = "https://handhold.game/terms";
    std::string privacyPolicyUrl = "https://handhold.game/privacy";

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OpenRate();
    void TermsOfService();
    void PrivacyPolicy();
    bool IsFirebaseReady() const;
    bool IsAdsReady() const;
    bool IsRewardedAdReady() const;
    void ShowRewardedAd(std::function<void()> OnCompleted);
    void SendEventLoadLevel(int lv);
    void SendEventShowHint(int lv);
    // Scales `container`, drops its placeholder image and has the panel shown in it after `delayShow` s.
    void ShowCrossAds(engine::GameObject* container, float scale, float delayShow);
    // Hides the one panel, wherever it is (`container` is not used).
    void HideCrossAds(engine::GameObject* container);
    // Tracks an attribution event; no event of the game uses it yet.
    void SendEventToAdjust(const std::string& eventToken);

    // "01" for 1, "10" for 10.
    static std::string LevelText(int lv);
    static void ResetForNewRun();

private:
    void SendEventToFirebase(const std::string& eventName);

    static inline engine::Handle<Bridge> instance;
    static inline std::mutex lockObject;
    static inline bool applicationIsQuitting = false;
};
