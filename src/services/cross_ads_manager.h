#pragma once
// Cross promotion: the list of promoted games from the remote configuration,
// their videos downloaded once into the data folder, and the one panel that
// shows a random cached promo, with its video looping, in whichever screen
// asked for it last.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http.h"
#include "services/background_jobs.h"
#include "services/cross_ads_info.h"
#include "services/main_thread_queue.h"
#include "shell/core/singleton.h"

class CrossAdsPrefab;
namespace engine::ui {
class Text;
class CanvasGroup;
}  // namespace engine::ui
namespace video {
class VideoPlayer;
}

class CrossAdsManager : public SingletonServices<CrossAdsManager> {
public:
    static constexpr const char* kTotalKey = "CROSS_ADS_TOTAL";
    static constexpr const char* kInfoKey = "CROSS_ADS_INFO";
    static constexpr const char* VideoCachePath = "/cache{0}.mp4";
    static constexpr const char* kConnectInternet = "Connect Internet!";
    static constexpr const char* kViewTexture = "CrossAds/CrossAdsView";
    // The canvas and the panel on it, read ahead at start-up (ReadAheadForPlay).
    static constexpr const char* kCanvasTemplate = "CrossAds/CrossAdsCanvas";
    static constexpr const char* kPanelTemplate = "CrossAds/CrossAds";

    engine::Handle<CrossAdsPrefab> crossAdsPrefab;
    engine::Handle<video::VideoPlayer> videoPlayer;
    engine::Handle<engine::GameObject> viewFrame;
    engine::Handle<engine::GameObject> objCrossAds;
    engine::Handle<engine::ui::CanvasGroup> viewFrameCanvasGroup;
    engine::Handle<engine::ui::Text> textGameName;
    std::shared_ptr<CrossAdsInfo> input;
    std::vector<std::shared_ptr<CrossAdsInfo>> listCrossAdsInfo;
    std::shared_ptr<MainThreadQueue> ExecuteOnMainThread = std::make_shared<MainThreadQueue>();

    // Caps on one video download (settings, "Settings/Services").
    static net::Limits& DownloadLimits();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitCrossAds(const std::string& value);
    void ShowCrossAds(engine::GameObject* containter, float delay);
    void HideCrossAds();
    void LoadLinkGame();

    static int CrossAdsTotal();
    static void SetCrossAdsTotal(int total);
    static std::shared_ptr<CrossAdsInfo> LoadCrossAdsInfo(int index);
    static void SaveCrossAdsInfo(const CrossAdsInfo& crossAdsInfo, int index);
    static std::string GetCachePath(const CrossAdsInfo& adsInfo);

    // Downloads started and still running (tests, the screenshot tool).
    int downloadsRunning() const { return downloadsRunning_; }

private:
    void ProcessList(const std::string& value);
    void DownloadVideo(std::shared_ptr<CrossAdsInfo> crossAdsInfo, int index);
    void Reveal();

    BackgroundJobs downloads_;
    // Done once the leftovers of cut-off downloads are removed (a job of its
    // own at start); every download waits for it.
    std::shared_future<void> tidied_;
    int downloadsRunning_ = 0;
};
