#include "shell/game_app.h"

#include <filesystem>

#include "platform/analytics/analytics.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/app_pause.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/system.h"
#include "services/ad_video_overlay.h"
#include "services/ads_manager.h"
#include "services/bridge.h"
#include "services/services_manager.h"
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
}  // namespace

void AddGameSubsystems(engine::Engine& e, const GameSetup& setup) {
    e.AddSubsystem<engine::Input>();
    engine::Physics2D::Get();
    engine::Physics2D::SetLayerCollision(kCharacterLayer, kCharacterLayer, false);
    e.AddSubsystem<engine::Audio>();
    // The sound stops while the window is minimised and comes back with it.
    static const int pauseListener = engine::AddAppPauseListener([](bool paused) {
        if (engine::Audio* audio = engine::Audio::Current()) audio->PauseAll(paused);
    });
    (void)pauseListener;
    InstallAdNetwork(setup);
    e.AddSubsystem<AdClock>();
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
    analytics::Install(std::make_unique<analytics::LocalService>(
        (std::filesystem::path(dir) / "analytics_events.jsonl").string()));
    return true;
}

engine::GameObject* LoadMainScene(const GameSetup& setup) {
    // The service objects of an earlier engine in this process (tests run
    // several) are gone: this run makes its own.
    Bridge::ResetForNewRun();
    AdsManager::ResetForNewRun();
    ServicesManager::ResetForNewRun();
    MaxSettings::Forget();
    engine::GameObject* root = engine::templates::Instantiate(kMainScene);
    if (!root) {
        engine::log::Error("the main scene \"{}\" could not be created", kMainScene);
        return nullptr;
    }
    // The views start playing on their first frame, after this.
    if (setup.level) GameManager::CurrentLevel = *setup.level;
    return root;
}
