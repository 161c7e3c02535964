#pragma once
// The ad network used here: loads succeed or fail by a fill rate, after a
// delay, on the network's own thread; a shown video plays for a while and
// pays its reward unless the viewer closes it first. How it behaves (fill
// rate, delays, revenue) comes from settings, so tests and players' builds
// need no code change. With the frames clock the same happens without a
// thread, as the game's frames go by.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.h"

namespace ads {

struct LocalNetworkSettings {
    double fillRate = 1.0;      // chance that a load succeeds
    double initSeconds = 0.5;   // start-up of the network
    double loadSeconds = 1.0;   // one load
    double videoSeconds = 5.0;  // length of a rewarded video
    double revenue = 0.01;      // paid per impression, USD
    unsigned seed = 1;          // the network's own random source
    // What the delays are counted in: real time on the network's own thread,
    // or frames, one AdvanceFrame at a time with no thread at all, so that a
    // run with the same input always sees the same answers ("clock": "frames").
    enum class Clock { Wall, Frames };
    Clock clock = Clock::Wall;
    // Read from a JSON text ({"fillRate": 0.5, ...}); unknown keys are ignored.
    static LocalNetworkSettings FromJson(const std::string& text);
};

// What puts a video on screen. Without one the video plays unseen (headless).
class VideoPresenter {
public:
    virtual ~VideoPresenter() = default;
    // Show a video of `seconds`; call `finished` when it has played to its
    // end and `closed` when the viewer closes it (either may come first).
    virtual void Present(double seconds, std::function<void()> finished, std::function<void()> closed) = 0;
};

class LocalNetwork : public Network {
public:
    explicit LocalNetwork(LocalNetworkSettings settings = {});
    ~LocalNetwork() override;

    std::string Version() const override { return "local-1.0"; }
    void SetSdkKey(const std::string& key) override;
    void Initialize(std::function<void()> onInitialized) override;
    void SetRewardedEvents(RewardedEvents events) override;
    void LoadRewardedAd(const std::string& unit) override;
    bool IsRewardedAdReady(const std::string& unit) const override;
    void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) override;
    void ShowMediationDebugger() override;
    void AdvanceFrame(double seconds) override;

    void SetPresenter(VideoPresenter* presenter);
    // The viewer closes the video now on screen (before or after it ends).
    void CloseVideo();
    int showCalls() const;
    int debuggerOpened() const;
    const std::string& sdkKey() const { return sdkKey_; }

private:
    void After(double seconds, std::function<void()> task);
    void Run();
    // The clock the delays run on: steady time, or the frames' time.
    std::chrono::steady_clock::time_point Now() const;
    void Finish(const std::string& unit, bool rewarded);
    AdInfo Info(const std::string& unit) const;

    LocalNetworkSettings settings_;
    std::string sdkKey_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    struct Timed {
        std::chrono::steady_clock::time_point at;
        unsigned long order;
        std::function<void()> task;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> tasks_;
    unsigned long nextOrder_ = 0;
    bool stopping_ = false;
    double frameTime_ = 0;  // seconds of frames gone by (frames clock)
    RewardedEvents events_;
    std::map<std::string, bool> loaded_;
    std::string showing_;  // unit on screen
    bool rewardPaid_ = false;
    VideoPresenter* presenter_ = nullptr;
    std::mt19937 random_;
    int showCalls_ = 0;
    int debuggerOpened_ = 0;
    std::thread worker_;
};

}  // namespace ads
