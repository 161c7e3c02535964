/*
 * Starts and stops the game for a test and drives its frames by hand. StartGame ends any earlier
 * run, opens the game data, lets the caller swap services, then builds the engine and loads the
 * scene. The pumping methods call the engine's Frame, so they need a started run. InfoLines then
 * picks out of the captured log what the test compares.
 */
#include "services/services_fixture.h"

#include <chrono>
#include <thread>

#include "platform/engine/settings_store.h"
#include "platform/messaging/messaging.h"
#include "shell/game_app.h"

void ServicesTest::StartGame(const std::string& remoteConfig, const std::function<void()>& beforeScene) {
    StopGame();
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.path().string();
    setup.drawEveryFrame = false;
    setup.remoteConfigAddress = remoteConfig;
    ASSERT_TRUE(OpenGameData(setup));
    if (beforeScene) beforeScene();
    engine_ = std::make_unique<engine::Engine>();
    AddGameSubsystems(*engine_, setup);
    ASSERT_NE(LoadMainScene(setup), nullptr);
}

void ServicesTest::StopGame() {
    if (!engine_) return;
    // The engine goes first, while the messaging service and the settings store are still there
    // for its teardown.
    engine_.reset();
    messaging::Install(nullptr);
    engine::SettingsStore::Close();
}

bool ServicesTest::PumpUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine_->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ServicesTest::PumpFor(double seconds) {
    // The condition never holds, so this ends by running out of time.
    PumpUntil([] { return false; }, seconds);
}

std::vector<std::string> ServicesTest::InfoLines(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        for (const auto& p : prefixes)
            if (l.text.rfind(p, 0) == 0) {
                out.push_back(l.text);
                // A line matching several prefixes is taken once.
                break;
            }
    return out;
}

int ServicesTest::CountLines(const std::string& prefix) const { return static_cast<int>(InfoLines({prefix}).size()); }

void ServicesTest::ServeConfig(const std::string& json) {
    testing_support::LoopbackServer::Reply r;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = json;
    server.Route("/config", r);
}
