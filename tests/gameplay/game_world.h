#pragma once
// A whole game, headless, on a fresh data folder: boot it at a level, drive
// the pointer in world units, run frames and read the state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "platform/ads/local_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/window/key_code.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

class GameWorld : public ::testing::Test {
protected:
    // One frame of the game at its 60 frames a second.
    static constexpr float kFrame = 1.0f / 60.0f;

    void TearDown() override;
    // Starts the game at `level` and runs until the level is being played.
    void Boot(int level);
    // The ad network for the next Boot (its default: quick, always filled,
    // on the frames clock so that nothing waits on real time).
    ads::LocalNetworkSettings adNetwork{1.0, 0, 0, 0.05, 0.01, 1, ads::LocalNetworkSettings::Clock::Frames};
    // Runs frames until `pred` holds or `seconds` are gone (of game time on
    // the frames clock, then of real time for what happens outside the game;
    // of real time on the wall clock).
    bool WaitFor(const std::function<bool()>& pred, float seconds = 3);

    GameController* gc() const { return GameController::Instance; }
    Level* level() const { return gc()->level.get(); }
    PlayerController* player() const { return level()->player.get(); }
    HandController* left() const { return player()->leftHand.get(); }
    HandController* right() const { return player()->rightHand.get(); }
    Node* node(int i) const { return level()->listNodes[i].get(); }
    static engine::Vec2 Pos(const engine::Component* c) { return c->transform().position().xy(); }

    void Frame() { engine_->Frame(); }
    void RunSeconds(float s) { engine_->RunSeconds(s); }
    // Runs until `pred` holds (at most `seconds`); true when it did.
    bool RunUntil(const std::function<bool()>& pred, float seconds = 10);
    float T() const { return gc()->levelTime(); }
    // Plays a recorded input (a file of tests/fixtures/inputs) against the
    // level time, a frame at a time, until `done` holds (at most 30 s of
    // frames); true when it did.
    bool PlayRecording(const std::string& file, const std::function<bool()>& done);

    void Down(engine::Vec2 world);
    void Move(engine::Vec2 world);
    void Up(engine::Vec2 world);
    // Press at `from`, move to `to` in steps, one a frame, and release there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 20);
    // Press and release over a UI element's centre (the click lands on the release frame).
    void Click(const engine::Component* element);
    // A key pressed for one frame.
    void Key(engine::KeyCode key);
    // The headless screen for the next Boot.
    int screenWidth = 540, screenHeight = 960;

    std::string HeadAnimation() const;
    std::string PoseAnimation() const;
    const std::vector<std::string>& Effects() const;
    bool Played(const std::string& effect) const;

    testing_support::TempDir dir;
    testing_support::LogCapture log;
    std::unique_ptr<engine::Engine> engine_;
};
