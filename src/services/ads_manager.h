#pragma once
// Wraps the ad mediation network: keeps one rewarded video loaded (retrying
// failed loads with a growing delay), shows it on request, pays the reward on
// the main thread and reports every paid impression.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "services/main_thread_queue.h"
#include "shell/core/singleton.h"

// The ad settings asset at resource path "MaxSettings".
struct MaxSettings {
    std::string version;
    std::string maxSdkKey;
    bool showMediationDebugger = false;
    std::string androidRewardedAdUnitID;
    std::string iOSRewardedAdUnitID;

    static std::shared_ptr<MaxSettings> Load(const std::string& path);
    // The asset, loaded again whenever the cached one is gone.
    static std::shared_ptr<MaxSettings> Settings();
    static void Forget() { _settings.reset(); }

private:
    static inline std::shared_ptr<MaxSettings> _settings;
};

class AdsManager : public SingletonServices<AdsManager> {
public:
    bool isInitialized = false;
    int retryRewardedAttempt = 0;
    std::shared_ptr<MaxSettings> maxSettings;
    std::string maxSdkKey;
    bool isShowMediationDebugger = false;
    std::string rewardedAdUnitId;
    std::function<void()> OnRewardEarned;
    // Shared with the network's call-backs, which may outlive the manager at shut-down.
    std::shared_ptr<MainThreadQueue> ExecuteOnMainThread = std::make_shared<MainThreadQueue>();

    static constexpr const char* kNotAvailable = "Video Ad are not available. Please try again!";

    void Awake() override;
    void Start() override;
    void Update() override;

    bool IsInitialized() const { return isInitialized; }
    bool IsRewardedAdReady() const;
    void ShowRewardedAd(std::function<void()> OnCompleted);
    void LoadRewardedAd();
    void TrackRevenue(const std::string& adUnitId, const ads::AdInfo& info);

    // Seconds before the next load after `failures` failed loads in a row.
    static float RetryDelay(int failures);

private:
    void InitializeRewardedAds();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdLoadFailedEvent();
    void DeliverReward();
};
