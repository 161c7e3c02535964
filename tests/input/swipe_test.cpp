// Swipes and presses of the primary pointer, read by InputManager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_objects/input_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"

using namespace engine;

namespace {

// A headless engine, 540 x 960 pixels, camera of size 10: 48 pixels a unit.
class Swipes : public ::testing::Test {
protected:
    void SetUp() override {
        input = e.AddSubsystem<Input>();
        e.AddSubsystem<Renderer>();
        GameObject* cam = CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        manager = CreateObject("Input")->AddComponent<InputManager>();
        // The names are string literals, so the pointers kept by the listeners stay valid after
        // SetUp. The listeners append to one shared list, which therefore also records the order
        // in which events are raised.
        auto listen = [this](ui::UiEvent& ev, const char* name) {
            ev.AddListener([this, name] { heard.push_back(name); });
        };
        listen(manager->OnSwipeLeft, "left");
        listen(manager->OnSwipeRight, "right");
        listen(manager->OnSwipeUp, "up");
        listen(manager->OnSwipeDown, "down");
        listen(manager->OnMouseDown, "press");
        // Raised on every frame the press is held after the press frame itself, hence "hold".
        listen(manager->OnMouseEnter, "hold");
        listen(manager->OnMouseUp, "release");
    }
    // One event, one frame: a move made through here is the whole distance the manager sees in
    // that frame.
    void At(PointerEventType type, Vec2 screen) {
        input->InjectPointer(type, screen);
        e.Frame();
    }
    // Drops the other names given in SetUp, so a test may hold the press for a while without its
    // holds counting as swipes.
    std::vector<std::string> Swiped() const {
        std::vector<std::string> out;
        for (auto& h : heard)
            if (h != "press" && h != "hold" && h != "release") out.push_back(h);
        return out;
    }
    Engine e;
    Input* input = nullptr;
    InputManager* manager = nullptr;
    std::vector<std::string> heard;
};

struct SwipeCase {
    const char* name;
    Vec2 move;          // pixels in one frame
    float waitSeconds;  // held still after the press first
    // Expected names in the order they are raised; empty when the move must not count.
    std::vector<std::string> swipes;
};

class SwipeDirection : public Swipes, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeDirection, OneFlickBetweenTwoFrames) {
    const SwipeCase c = GetParam();
    Vec2 start{270, 480};
    At(PointerEventType::Pressed, start);
    // Turns seconds into frames at 60 a second: 0.25 gives 15 and 0.4 gives 24. The added 0.5
    // rounds, so a product just under a whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(c.waitSeconds * 60 + 0.5f); ++i) e.Frame();
    At(PointerEventType::Moved, start + c.move);
    EXPECT_EQ(Swiped(), c.swipes);
    // Forgets the press, holds and swipes, so the check below sees the release frame alone and
    // would catch a swipe raised twice.
    heard.clear();
    At(PointerEventType::Released, start + c.move);
    EXPECT_EQ(heard, std::vector<std::string>{"release"}) << "the release frame raises only the release";
}

// The cases bracket the limits: 10 pixels on each axis is too little and 20 is enough; 15 frames
// of waiting is in time and 24 is too late. A diagonal raises one swipe per axis, the horizontal
// one first. The first field becomes part of the gtest name, so it must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeDirection,
    ::testing::Values(SwipeCase{"Right", {24, 0}, 0, {"right"}}, SwipeCase{"Left", {-24, 0}, 0, {"left"}},
                      SwipeCase{"Up", {0, 24}, 0, {"up"}}, SwipeCase{"Down", {0, -24}, 0, {"down"}},
                      SwipeCase{"Diagonal", {-20, 20}, 0, {"left", "up"}},
                      SwipeCase{"TenPixelsIsNoSwipe", {10, -10}, 0, {}},
                      SwipeCase{"WithinTheWindow", {24, 0}, 0.25f, {"right"}}, SwipeCase{"TooLate", {24, 0}, 0.4f, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// The press and release frames raise no hold, so the five frames between them give exactly five.
TEST_F(Swipes, APressHeldStillIsNoSwipe) {
    At(PointerEventType::Pressed, {100, 200});
    for (int i = 0; i < 5; ++i) e.Frame();
    At(PointerEventType::Released, {100, 200});
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "hold", "hold", "hold", "hold", "hold", "release"}));
}

// The drag covers 80 pixels over ten frames, far more than one flick needs, so this fails if
// distance is added up across frames.
TEST_F(Swipes, ASlowDragIsNoSwipe) {
    At(PointerEventType::Pressed, {100, 200});
    for (int i = 1; i <= 10; ++i) At(PointerEventType::Moved, {100.0f + 8 * i, 200});
    EXPECT_TRUE(Swiped().empty()) << "8 pixels a frame stays under the threshold";
}

TEST_F(Swipes, TouchObjectAtThePressAndWhereThePointerIsNow) {
    auto* box = CreateObject("Box");
    box->transform().SetPosition({2, 3, 0});
    box->AddComponent<BoxCollider2D>()->size = {1, 1};
    auto* far = CreateObject("Far");
    far->transform().SetPosition({-3, -3, 0});
    auto* farCollider = far->AddComponent<CircleCollider2D>();
    e.Frame();
    // Inside the box, which spans 1.5 to 2.5 by 2.5 to 3.5, but off its centre. The move then ends
    // on the circle, so the two places give different answers.
    input->InjectPointerAtWorld(PointerEventType::Pressed, {2.2f, 3.1f});
    e.Frame();
    input->InjectPointerAtWorld(PointerEventType::Moved, {-3, -3});
    e.Frame();
    // With false the lookup uses the point of the press, with true the pointer's present place.
    // The collider type filters as well: asking for a box over the circle gives null.
    EXPECT_EQ(manager->GetTouchObject<BoxCollider2D>(false), box->GetComponent<BoxCollider2D>());
    EXPECT_EQ(manager->GetTouchObject<BoxCollider2D>(true), nullptr);
    EXPECT_EQ(manager->GetTouchObject<CircleCollider2D>(true), farCollider);
    EXPECT_EQ(manager->GetTouchObject<CircleCollider2D>(Vec3{8, 8, 0}), nullptr);
    Vec3 w = manager->MousePosToWorld();
    EXPECT_NEAR(w.x, -3, 1e-3f);
    EXPECT_EQ(w.z, 80);
}

}  // namespace
