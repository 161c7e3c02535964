#include "shell/game_app.h"

#include <filesystem>

#include "gameplay/game_controller.h"
#include "platform/analytics/analytics.h"
#include "platform/attribution/attribution.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/device.h"
#include "platform/engine/input/input.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/window/app_pause.h"
#include "platform/messaging/messaging.h"
#include "platform/remote_config/remote_config.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_read_ahead.h"
#include "platform/social/social.h"
#include "platform/tween/system.h"
#include "services/ad_video_overlay.h"
#include "services/ads_manager.h"
#include "services/bridge.h"
#include "services/cross_ads_manager.h"
#include "services/services_manager.h"
#include "services/toast_util.h"
#include "shell/core/resources_cache.h"
#include "shell/state/game_manager.h"

namespace {
// The character's parts never collide with each other.
constexpr int kCharacterLayer = 8;

// The local ad network behaves as its settings say ("Settings/AdNetwork").
void InstallAdNetwork(const GameSetup& setup) {
    ads::LocalNetworkSettings settings;
    if (setup.adNetwork) {
        settings = *setup.adNetwork;
    } else if (auto file = engine::resources::Find("Settings/AdNetwork", {".json"})) {
        if (auto text = engine::resources::ReadText(*file)) settings = ads::LocalNetworkSettings::FromJson(*text);
    }
#ifdef __EMSCRIPTEN__
    // A browser page has no threads: there the network always counts frames.
    settings.clock = ads::LocalNetworkSettings::Clock::Frames;
#endif
    auto network = std::make_unique<ads::LocalNetwork>(settings);
    // In the window the video is shown; headless it plays unseen.
    static AdVideoOverlay overlay;
    if (!setup.headless) network->SetPresenter(&overlay);
    ads::Install(std::move(network));
}

// Takes an ad network on the frames clock along with the game's frames.
class AdClock : public engine::Subsystem {
public:
    void AfterUpdate(float, float unscaledDt) override { ads::Get().AdvanceFrame(unscaledDt); }
};

#ifdef __EMSCRIPTEN__
// Takes the push service along with the game's frames: a page has no threads.
class PushClock : public engine::Subsystem {
public:
    void AfterUpdate(float, float unscaledDt) override {
        if (auto* push = dynamic_cast<messaging::LocalPushService*>(messaging::Get())) push->AdvanceFrame(unscaledDt);
    }
};
#endif

std::optional<std::string> SettingsText(const char* path) {
    auto file = engine::resources::Find(path, {".json"});
    return file ? engine::resources::ReadText(*file) : std::nullopt;
}

// A positive whole number from `j[key]`, else `fallback`.
long long PositiveOr(const nlohmann::json& j, const char* key, long long fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() && it->get<long long>() > 0 ? it->get<long long>() : fallback;
}

// Remote configuration, push, attribution and social, each writing to the
// event log beside analytics.
void InstallServices(const GameSetup& setup, const std::string& dir, const std::string& eventLog) {
    remote_config::Settings rc;
    if (auto text = SettingsText("Settings/RemoteConfig")) rc = remote_config::SettingsFromJson(*text);
    if (setup.remoteConfigAddress) rc.address = *setup.remoteConfigAddress;
    remote_config::Install(std::make_unique<remote_config::HttpService>(rc));

    nlohmann::json s = nlohmann::json::object();
    if (auto text = SettingsText("Settings/Services")) {
        s = nlohmann::json::parse(*text, nullptr, false);
        if (!s.is_object()) {
            engine::log::Warning("Settings/Services is not a JSON object; using the defaults");
            s = nlohmann::json::object();
        }
    }
    if (auto it = s.find("packageIdentifier"); it != s.end() && it->is_string() && !it->get<std::string>().empty())
        engine::device::SetPackageIdentifier(it->get<std::string>());
    net::Limits& limits = CrossAdsManager::DownloadLimits();
    limits.maxBytes = PositiveOr(s, "maxVideoBytes", limits.maxBytes);
    limits.timeoutSeconds = static_cast<long>(PositiveOr(s, "downloadTimeoutSeconds", limits.timeoutSeconds));
    limits.connectTimeoutSeconds = static_cast<long>(
        PositiveOr(s, "connectTimeoutSeconds", limits.connectTimeoutSeconds));
    double poll = 0.25;
    if (auto it = s.find("pushPollSeconds"); it != s.end() && it->is_number()) poll = it->get<double>();
    // The old push service (an earlier run in this process) stops before the new one starts.
    messaging::Install(nullptr);
    messaging::Install(
        std::make_unique<messaging::LocalPushService>((std::filesystem::path(dir) / "push").string(), poll));
    attribution::Install(std::make_unique<attribution::LocalService>(eventLog));
    bool socialStarts = true;
    if (auto it = s.find("socialStartsUp"); it != s.end() && it->is_boolean()) socialStarts = it->get<bool>();
    social::Install(std::make_unique<social::LocalService>(eventLog, socialStarts));
}

// The player hears when their progress was lost or will not be kept.
void TellAboutTheStore() {
    auto& store = engine::SettingsStore::Get();
    if (store.readOnly())
        ToastUtil::ShowMessage("Progress cannot be saved on this device right now", ToastUtil::Position::Bottom, 4);
    else if (store.progressReset())
        ToastUtil::ShowMessage("Saved progress could not be read and starts again", ToastUtil::Position::Bottom, 4);
}
}  // namespace

void AddGameSubsystems(engine::Engine& e, const GameSetup& setup) {
    e.AddSubsystem<engine::Input>();
    engine::Physics2D::Get();
    engine::Physics2D::SetLayerCollision(kCharacterLayer, kCharacterLayer, false);
    e.AddSubsystem<engine::Audio>();
    // The sound stops while the window is minimised and comes back with it.
    static const int pauseListener = engine::AddAppPauseListener([](bool paused) {
        if (engine::Audio* audio = engine::Audio::Current()) audio->PauseAll(paused);
        // The social SDK hears when the game is hidden and shown again.
        if (auto* fb = dynamic_cast<social::LocalService*>(&social::Get())) fb->SetGameShown(!paused);
    });
    (void)pauseListener;
    InstallAdNetwork(setup);
    e.AddSubsystem<AdClock>();
#ifdef __EMSCRIPTEN__
    e.AddSubsystem<PushClock>();
#endif
    e.AddSubsystem<engine::ui::EventSystem>();
    tween::System::Get();
    engine::RendererConfig rc;
    if (setup.headless) {
        rc.width = setup.width;
        rc.height = setup.height;
        rc.drawEveryFrame = setup.drawEveryFrame;
    }
    e.AddSubsystem<engine::Renderer>(rc);
}

bool OpenGameData(const GameSetup& setup, std::string* error) {
    if (!setup.dataDir.empty() && !engine::device::SetDataDir(setup.dataDir)) {
        if (error) *error = "cannot use \"" + setup.dataDir + "\" as the data folder";
        return false;
    }
    std::string dir = engine::device::DataDir();
    engine::log::OpenFile(dir);
    engine::SettingsStore::Open((std::filesystem::path(dir) / engine::SettingsStore::kFileName).string());
    std::string eventLog = (std::filesystem::path(dir) / "analytics_events.jsonl").string();
    analytics::Install(std::make_unique<analytics::LocalService>(eventLog));
    InstallServices(setup, dir, eventLog);
    return true;
}

namespace {
void ReadAheadTemplate(const std::string& path) {
    ResourcesCache::ReadAhead<engine::TemplateAsset>(
        path, [path](std::string* error) { return engine::templates::Parse(path, error); });
}
}  // namespace

void ReadAheadForPlay(const GameSetup& setup) {
    // The largest skeleton (some hundred kilobytes), which the character
    // (Prefabs/Character) wears in every level, starts at once, before the
    // level's template is read; the other skeleton worker takes the rest.
    skeleton::PreloadSkeletonData("Skeletons/pose");
    // What the main scene and its first frame build, parsed on workers.
    ReadAheadTemplate(kMainScene);
    ReadAheadTemplate(CrossAdsManager::kCanvasTemplate);
    ReadAheadTemplate(CrossAdsManager::kPanelTemplate);
    if (!setup.level) return;
    if (GameController::levelFile) {
        // A level given as a file is read already: only its skeletons are left.
        skeleton::PreloadSkeletonsOf(*GameController::levelFile);
        return;
    }
    // The level's template, then on the same worker the skeletons its objects
    // show, so that opening the level and playing it read no skeleton file on
    // the main thread.
    const std::string path = GameController::LevelPath(*setup.level);
    if (ResourcesCache::Holds(path)) {
        // Read in an earlier run of this process (tests run several).
        if (auto asset = ResourcesCache::Load<engine::TemplateAsset>(path)) skeleton::PreloadSkeletonsOf(*asset);
        return;
    }
    ResourcesCache::ReadAhead<engine::TemplateAsset>(path, [path](std::string* error) {
        auto asset = engine::templates::Parse(path, error);
        if (asset) skeleton::PreloadSkeletonsOf(*asset);
        return asset;
    });
}

engine::GameObject* LoadMainScene(const GameSetup& setup) {
    // The service objects of an earlier engine in this process (tests run
    // several) are gone: this run makes its own.
    Bridge::ResetForNewRun();
    AdsManager::ResetForNewRun();
    ServicesManager::ResetForNewRun();
    CrossAdsManager::ResetForNewRun();
    MaxSettings::Forget();
    // The scene's skeletons (the impact's, the popups') go to the skeleton
    // workers before it is made: the hidden ones are ready when first shown.
    // The scene itself was read ahead (ReadAheadForPlay).
    auto scene = ResourcesCache::Load<engine::TemplateAsset>(kMainScene);
    if (scene) skeleton::PreloadSkeletonsOf(*scene);
    engine::GameObject* root = scene ? engine::templates::Instantiate(*scene) : nullptr;
    if (!root) {
        engine::log::Error("the main scene \"{}\" could not be created", kMainScene);
        return nullptr;
    }
    // The views start playing on their first frame, after this.
    if (setup.level) GameManager::CurrentLevel = *setup.level;
    if (GameController* gc = GameController::Instance) gc->ReadySoundsOfPlay();
    TellAboutTheStore();
    return root;
}
