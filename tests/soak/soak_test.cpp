// Random input over every level: drags between hands and nodes, taps all
// over the screen (the buttons too), the back key, hints and skips paid by
// the ad network on the frames clock. The same seed plays the same game.
// Nothing may crash, trip a sanitizer or write an error.
//
// HANDHOLD_SOAK_SECONDS sets the game time per level (default 60);
// HANDHOLD_SOAK_SEED the seed (default 1); scripts/soak.sh runs it for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "platform/ads/local_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/settings_store.h"
#include "shell/game_app.h"
#include "shell/state/game_manager.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::PointerEventType;
using engine::Vec2;

double EnvNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    std::regex name(R"(level_(\d+)\.json)");
    for (const auto& e : std::filesystem::directory_iterator(std::string(HANDHOLD_SOURCE_ASSETS) + "/Levels")) {
        std::smatch m;
        std::string file = e.path().filename().string();
        if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

class Soak : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        engine_.reset();
        engine::SettingsStore::Close();
    }

    void Boot(int level, unsigned seed) {
        GameSetup setup;
        setup.headless = true;
        setup.dataDir = dir.path().string();
        setup.level = level;
        setup.drawEveryFrame = false;
        ads::LocalNetworkSettings ads;
        ads.fillRate = 0.7;
        ads.initSeconds = 0.3;
        ads.loadSeconds = 0.5;
        ads.videoSeconds = 1.0;
        ads.seed = seed;
        ads.clock = ads::LocalNetworkSettings::Clock::Frames;
        setup.adNetwork = ads;
        ASSERT_TRUE(OpenGameData(setup));
        engine_ = std::make_unique<engine::Engine>();
        engine_->SeedRandom(seed);
        AddGameSubsystems(*engine_, setup);
        ASSERT_NE(LoadMainScene(setup), nullptr);
    }

    // A world point the player might aim at: a node, a hand, or anywhere.
    Vec2 Target(std::mt19937& rnd) {
        std::uniform_real_distribution<float> jitter(-0.6f, 0.6f), anywhere(-9.0f, 9.0f);
        GameController* gc = GameController::Instance;
        Level* level = gc ? gc->level.get() : nullptr;
        int pick = static_cast<int>(rnd() % 4);
        if (level && pick <= 1 && !level->listNodes.empty()) {
            if (Node* n = level->listNodes[rnd() % level->listNodes.size()].get())
                return n->transform().position().xy() + Vec2{jitter(rnd), jitter(rnd)};
        }
        if (level && pick == 2) {
            if (PlayerController* p = level->player.get()) {
                auto& hand = rnd() % 2 ? p->leftHand : p->rightHand;
                if (HandController* h = hand.get())
                    return h->transform().position().xy() + Vec2{jitter(rnd), jitter(rnd)};
            }
        }
        return {anywhere(rnd), anywhere(rnd) * 1.1f};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame();
    }

    // One random act of a player.
    void Act(std::mt19937& rnd) {
        engine::Input* input = engine::Input::Get();
        GameController* gc = GameController::Instance;
        int what = static_cast<int>(rnd() % 100);
        if (what < 60) {  // a drag, one step a frame
            Vec2 from = Target(rnd), to = Target(rnd);
            int steps = 2 + static_cast<int>(rnd() % 30);
            input->InjectPointerAtWorld(PointerEventType::Pressed, from);
            Frames(1);
            for (int i = 1; i <= steps; ++i) {
                input->InjectPointerAtWorld(PointerEventType::Moved, Vec2::Lerp(from, to, float(i) / steps));
                Frames(1);
            }
            if (rnd() % 10) input->InjectPointerAtWorld(PointerEventType::Released, to);
        } else if (what < 85) {  // a tap anywhere on the screen, buttons included
            Vec2 at{static_cast<float>(rnd() % 540), static_cast<float>(rnd() % 960)};
            input->InjectPointer(PointerEventType::Pressed, at);
            Frames(1 + static_cast<int>(rnd() % 3));
            input->InjectPointer(PointerEventType::Released, at);
        } else if (what < 89) {
            input->InjectKey(engine::KeyCode::Back, true);
            Frames(1);
            input->InjectKey(engine::KeyCode::Back, false);
        } else if (what < 94 && gc) {
            gc->OnHint();  // a rewarded video, and the level rebuilt when it pays
        } else if (what < 96 && gc) {
            gc->OnSkip();
        } else if (what < 98 && gc) {
            gc->OnReplay();
        }
        Frames(static_cast<int>(rnd() % 40));
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(Soak, RandomPlayBreaksNothing) {
    const int level = GetParam();
    const double seconds = EnvNumber("HANDHOLD_SOAK_SECONDS", 60);
    const unsigned seed = static_cast<unsigned>(EnvNumber("HANDHOLD_SOAK_SEED", 1)) * 1000 + level;
    testing_support::LogCapture log;
    Boot(level, seed);
    std::mt19937 rnd(seed);
    const auto frames = static_cast<uint64_t>(seconds * 60);
    long acts = 0;
    while (engine_->frameCount < frames) {
        Act(rnd);
        ++acts;
    }
    // Skipping or winning past the last level made so far reaches a level
    // that does not exist: that is reported, and is no fault of the game.
    const std::regex missingLevel(
        R"((no template "Levels/level_\d+" under the asset folders|level \d+ cannot be played: "Levels/level_\d+" holds no level))");
    std::vector<std::string> errors;
    for (auto& e : log.At(engine::log::Level::Error))
        if (!std::regex_match(e, missingLevel)) errors.push_back(e);
    EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();
    std::printf("soak level %d seed %u: %llu frames, %ld acts, %zu log lines\n", level, seed,
                static_cast<unsigned long long>(engine_->frameCount), acts, log.lines().size());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Soak, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& p) { return "level_" + std::to_string(p.param); });

}  // namespace
