/*
 * Boots the game without a window and plays it from a test, with simulated input and frames
 * stepped by hand. Boot has to come first, since the other helpers work on the engine and level it
 * creates; TearDown undoes it. Input helpers inject an event and then run a frame, so each call
 * also moves game time on. Waiting is counted in frames, except in WaitFor, which can fall back to
 * real time for answers from outside the game.
 */
#include "gameplay/game_world.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ads/local_network.h"
#include "platform/engine/input/input.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_animation.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/input_script.h"
#include "shell/game_app.h"
#include "shell/state/game_manager.h"

// Opens the data, then builds the engine and its subsystems, then loads the scene. A failed ASSERT
// leaves only Boot, so the test body still goes on afterwards.
void GameWorld::Boot(int lv) {
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.path().string();
    setup.level = lv;
    setup.drawEveryFrame = false;
    setup.width = screenWidth;
    setup.height = screenHeight;
    setup.adNetwork = adNetwork;
    ASSERT_TRUE(OpenGameData(setup));
    engine_ = std::make_unique<engine::Engine>();
    AddGameSubsystems(*engine_, setup);
    ASSERT_NE(LoadMainScene(setup), nullptr);
    // The instance is tested first because it may not exist during the first frames.
    ASSERT_TRUE(RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 2));
}

void GameWorld::TearDown() {
    // The engine goes before the store closes, so whatever is destroyed with it can still reach
    // the settings.
    engine_.reset();
    engine::SettingsStore::Close();
}

bool GameWorld::RunUntil(const std::function<bool()>& pred, float seconds) {
    // Seconds become whole frames, rounded down: 1.5 s is 90 frames, and anything under a sixtieth
    // of a second is none.
    return engine_->RunUntil(pred, static_cast<int>(seconds * 60));
}

bool GameWorld::PlayRecording(const std::string& file, const std::function<bool()>& done) {
    std::string error;
    auto script = InputScript::Load(std::string(HANDHOLD_TEST_FIXTURES) + "/inputs/" + file, error);
    EXPECT_TRUE(script) << error;
    if (!script) return false;
    size_t next = 0;
    for (int frame = 0; frame < 60 * 30 && !done(); ++frame) {
        // Hands over all events due by now before the frame runs, so several can fall in one frame
        // in their recorded order. The small margin keeps rounding in the level time from delaying
        // an event by a frame.
        while (next < script->events.size() && script->events[next].t <= T() + 1e-6) {
            const InputEvent& ev = script->events[next++];
            auto type = ev.kind == InputEvent::Kind::Down ? engine::PointerEventType::Pressed
                        : ev.kind == InputEvent::Kind::Up ? engine::PointerEventType::Released
                                                          : engine::PointerEventType::Moved;
            engine::Input::Get()->InjectPointerAtWorld(type, ev.position);
        }
        Frame();
    }
    // Asked once more, so an outcome reached in the very last frame still counts.
    return done();
}

bool GameWorld::WaitFor(const std::function<bool()>& pred, float seconds) {
    // A network on the wall clock answers on its own thread, in real time;
    // one on the frames clock as frames go by. Whatever happens outside the
    // game (a program that opens an address) still takes real time.
    if (adNetwork.clock == ads::LocalNetworkSettings::Clock::Frames && RunUntil(pred, seconds)) return true;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Frame();
        // Gives other threads time to answer. Frames are not paced to real time: 3 s of waiting
        // can run up to 1500 frames, which is 25 s of game time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void GameWorld::Down(engine::Vec2 p) {
    engine::Input::Get()->InjectPointerAtWorld(engine::PointerEventType::Pressed, p);
    Frame();
}
void GameWorld::Move(engine::Vec2 p) {
    engine::Input::Get()->InjectPointerAtWorld(engine::PointerEventType::Moved, p);
    Frame();
}
void GameWorld::Up(engine::Vec2 p) {
    engine::Input::Get()->InjectPointerAtWorld(engine::PointerEventType::Released, p);
    Frame();
}

void GameWorld::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(engine::Vec2::Lerp(from, to, static_cast<float>(i) / steps));
    // One frame with the finger resting at the end point, so the hand can catch up before the
    // release. With 20 steps a drag takes 23 frames.
    Frame();
    Up(to);
}

std::string GameWorld::HeadAnimation() const {
    auto entry = player()->skeletonHead->state().GetCurrent(0);
    return entry ? std::string(entry->animationName()) : "";
}

std::string GameWorld::PoseAnimation() const {
    auto entry = player()->anim->state().GetCurrent(0);
    return entry ? std::string(entry->animationName()) : "";
}

const std::vector<std::string>& GameWorld::Effects() const { return SoundManager::Instance()->playedEffects(); }

// Looks through the whole list, so it tells that an effect was played, but not when or how often.
bool GameWorld::Played(const std::string& effect) const {
    const auto& e = Effects();
    return std::find(e.begin(), e.end(), effect) != e.end();
}

void GameWorld::Click(const engine::Component* element) {
    ASSERT_NE(element, nullptr);
    auto& rt = engine::ui::RectOf(*element->gameObject());
    engine::Rect r = rt.canvasRect();
    // The rectangle is in canvas units while InjectPointer takes screen points, so its centre is
    // converted first: x = 100 and width = 40 give a canvas x of 120.
    engine::Vec2 p = rt.canvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Pressed, p);
    Frame();
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Released, p);
    Frame();
}

void GameWorld::Key(engine::KeyCode key) {
    engine::Input::Get()->InjectKey(key, true);
    Frame();
    engine::Input::Get()->InjectKey(key, false);
    Frame();
}
