#pragma once
// The ad mediation SDK as the game sees it: rewarded videos only. Events may
// arrive on the network's own thread, as real SDKs do; the advertising
// manager posts them to the main thread.
#include <functional>
#include <memory>
#include <string>

namespace ads {

struct AdInfo {
    std::string networkName;
    std::string adUnitIdentifier;
    std::string adFormat;
    double revenue = 0;
};

struct RewardedEvents {
    std::function<void(const std::string& unit)> loaded;
    std::function<void(const std::string& unit, const std::string& error)> loadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> displayed;
    std::function<void(const std::string& unit, const std::string& error, const AdInfo&)> displayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> clicked;
    std::function<void(const std::string& unit, const AdInfo&)> hidden;
    std::function<void(const std::string& unit, const std::string& label, int amount, const AdInfo&)> rewardReceived;
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
};

class Network {
public:
    virtual ~Network() = default;
    virtual std::string Version() const = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    // `onInitialized` may come on another thread.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void SetRewardedEvents(RewardedEvents events) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void ShowRewardedAd(const std::string& unit, const std::string& placement = {},
                                const std::string& customData = {}) = 0;
    virtual void ShowMediationDebugger() = 0;
    // One frame of `seconds` went by. A network whose clock is the game's
    // frames (tests, soaks) answers here, on the caller's thread; one on
    // the wall clock ignores it.
    virtual void AdvanceFrame(double /*seconds*/) {}
};

// The network the game uses (the local one until another is installed).
Network& Get();
void Install(std::unique_ptr<Network> network);

}  // namespace ads
