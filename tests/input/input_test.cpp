/*
 * Checks how pointer, touch, key and quit events become the per-frame state that game code reads
 * from Input. Events are either injected into Input or pushed onto the system queue; a frame then
 * takes them in, and the test looks at the flags, the event list and the positions. Checks of new
 * input therefore come after e.Frame(). Screen positions count pixels from the bottom-left but
 * window positions count from the top-left, so tests that push mouse or finger events expect y
 * flipped.
 */
#include "platform/engine/input/input.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/window/system_events.h"

using namespace engine;
using system_events::FingerPhase;

namespace {

// A headless engine, 540 x 960 pixels, camera of size 10 at (0, 0, -10).
class InputTest : public ::testing::Test {
protected:
    // A view of size 10 shows 20 units over 960 pixels, which is 48 pixels a unit, with world (0,
    // 0) at pixel (270, 480). The numbers in the tests below rest on this.
    void SetUp() override {
        input = e.AddSubsystem<Input>();
        e.AddSubsystem<Renderer>();
        GameObject* cam = CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    // Keeps the kinds of this frame's events in order, so one comparison checks their number, kind
    // and order together.
    std::vector<PointerEventType> Types() const {
        std::vector<PointerEventType> out;
        for (auto& ev : input->frameEvents()) out.push_back(ev.type);
        return out;
    }

    // Built anew for each test before SetUp runs, so a test that ends with a key or button held
    // does not affect the next one's Input.
    Engine e;
    Input* input = nullptr;
    // Kept so that a test can move or zoom the view after SetUp.
    Camera* camera = nullptr;
};

using T = PointerEventType;

// World (1, 2) is 48 and 96 pixels from the centre, so the press lands at (270 + 48, 480 + 96) =
// (318, 576). The down flag lasts one frame, while held stays true until the release frame, where
// it is already false.
TEST_F(InputTest, InjectedPressMoveReleaseAtWorldPoints) {
    input->InjectPointerAtWorld(T::Pressed, {1, 2});
    e.Frame();
    EXPECT_TRUE(input->pointerWentDown());
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->pointerWentUp());
    EXPECT_EQ(Types(), std::vector<T>{T::Pressed});
    Vec3 w = input->pointerWorldPosition();
    EXPECT_NEAR(w.x, 1, 1e-4f);
    EXPECT_NEAR(w.y, 2, 1e-4f);
    EXPECT_NEAR(input->pointerScreenPosition().x, 318, 1e-3f);
    EXPECT_NEAR(input->pointerScreenPosition().y, 576, 1e-3f);

    e.Frame();  // held, nothing new
    EXPECT_FALSE(input->pointerWentDown());
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_TRUE(input->frameEvents().empty());

    input->InjectPointerAtWorld(T::Moved, {-3, 0.5f});
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Moved});
    EXPECT_NEAR(input->pointerWorldPosition().x, -3, 1e-4f);

    input->InjectPointerAtWorld(T::Released, {-3, 0.5f});
    e.Frame();
    EXPECT_TRUE(input->pointerWentUp());
    EXPECT_FALSE(input->pointerHeld());
    EXPECT_EQ(Types(), std::vector<T>{T::Released});
    // Stops the test if the list has the wrong size, before the index below could read past its
    // end.
    ASSERT_EQ(input->frameEvents().size(), 1u);
    EXPECT_NEAR(input->frameEvents()[0].screenPosition.x, 270 - 3 * 48, 1e-3f);
}

// Halving the size to 5 doubles the scale to 96 pixels a unit. A press 96 pixels right of the
// centre is then 1 unit right of the camera, so x is 4 + 1 = 5 and y is the camera's own -2.
TEST_F(InputTest, WorldPointFollowsTheCamera) {
    camera->transform().SetPosition({4, -2, -10});
    camera->orthographicSize = 5;
    input->InjectPointer(T::Pressed, {270 + 96, 480});
    e.Frame();
    Vec3 w = input->pointerWorldPosition();
    EXPECT_NEAR(w.x, 5, 1e-4f);
    EXPECT_NEAR(w.y, -2, 1e-4f);
}

// Canvas units are half a pixel here: the centre (270, 480) becomes (540, 960), while x 0 stays 0.
TEST_F(InputTest, EventsCarryCanvasPositions) {
    input->InjectPointer(T::Pressed, {270, 480});
    input->InjectPointer(T::Released, {0, 0});
    e.Frame();
    ASSERT_EQ(input->frameEvents().size(), 2u);
    EXPECT_NEAR(input->frameEvents()[0].canvasPosition.x, 540, 1e-3f);
    EXPECT_NEAR(input->frameEvents()[0].canvasPosition.y, 960, 1e-3f);
    EXPECT_NEAR(input->frameEvents()[1].canvasPosition.x, 0, 1e-3f);
    // Down and up within one frame: both are seen, and the pointer is not held.
    EXPECT_TRUE(input->pointerWentDown());
    EXPECT_TRUE(input->pointerWentUp());
    EXPECT_FALSE(input->pointerHeld());
}

// Without a press, a move still updates the pointer position but adds no event, and a release does
// not set the up flag.
TEST_F(InputTest, MovesOnlyCountWhileHeld) {
    input->InjectPointer(T::Moved, {10, 10});  // hovering
    e.Frame();
    EXPECT_TRUE(input->frameEvents().empty());
    EXPECT_NEAR(input->pointerScreenPosition().x, 10, 1e-4f);
    input->InjectPointer(T::Released, {10, 10});  // a release without a press
    e.Frame();
    EXPECT_FALSE(input->pointerWentUp());
}

// y is flipped on the way in: 200 from the top is 960 - 200 = 760 from the bottom, and 220 becomes
// 740. Each event keeps its own place, while the pointer position is that of the last one in the
// frame.
TEST_F(InputTest, MouseFromTheSystemInWindowCoordinates) {
    // Headless window coordinates are target pixels from the top-left.
    ASSERT_TRUE(system_events::PushMouseButton(true, 100, 200));
    ASSERT_TRUE(system_events::PushMouseMotion(110, 220, true));
    e.Frame();
    EXPECT_EQ(Types(), (std::vector<T>{T::Pressed, T::Moved}));
    EXPECT_NEAR(input->frameEvents()[0].screenPosition.x, 100, 1e-4f);
    EXPECT_NEAR(input->frameEvents()[0].screenPosition.y, 760, 1e-4f);
    EXPECT_NEAR(input->pointerScreenPosition().y, 740, 1e-4f);
    ASSERT_TRUE(system_events::PushMouseButton(false, 110, 220));
    e.Frame();
    EXPECT_TRUE(input->pointerWentUp());
}

// SDL can report one touch as mouse events too, marked as synthesized. If both were taken, a tap
// would press twice, and the motion to (300, 300) would pull the pointer away from the finger at
// 0.25 * 540 = 135.
TEST_F(InputTest, ATouchIsNotAlsoTakenAsTheMouseSdlMadeOfIt) {
    ASSERT_TRUE(system_events::PushFinger(FingerPhase::Down, 1, 0.25f, 0.5f));
    ASSERT_TRUE(system_events::PushMouseButton(true, 135, 480, /*synthesized=*/true));
    ASSERT_TRUE(system_events::PushMouseMotion(300, 300, true, /*synthesized=*/true));
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Pressed});
    EXPECT_NEAR(input->pointerScreenPosition().x, 135, 1e-3f);
    EXPECT_NEAR(input->pointerScreenPosition().y, 480, 1e-3f);
    EXPECT_EQ(input->touchCount(), 1);

    ASSERT_TRUE(system_events::PushFinger(FingerPhase::Up, 1, 0.25f, 0.5f));
    ASSERT_TRUE(system_events::PushMouseButton(false, 135, 480, /*synthesized=*/true));
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Released});
    EXPECT_FALSE(input->pointerHeld());

    // Nor is the mouse taken as a finger SDL made of it.
    ASSERT_TRUE(system_events::PushFinger(FingerPhase::Down, 9, 0.5f, 0.5f, /*synthesized=*/true));
    e.Frame();
    EXPECT_TRUE(input->frameEvents().empty());
    EXPECT_EQ(input->touchCount(), 0);
}

// Finger positions are fractions of the window from the top-left. While the first finger is down,
// the second raises touchCount but gives no events; its motion is still remembered, because the
// pointer may pass to it.
TEST_F(InputTest, TheFirstTouchIsThePointer) {
    system_events::PushFinger(FingerPhase::Down, 1, 0.5f, 0.5f);
    system_events::PushFinger(FingerPhase::Down, 2, 0.1f, 0.1f);  // a second finger
    system_events::PushFinger(FingerPhase::Motion, 2, 0.2f, 0.2f);
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Pressed});
    EXPECT_EQ(input->touchCount(), 2);
    EXPECT_NEAR(input->pointerScreenPosition().x, 270, 1e-3f);

    // The first lifts: the second carries on as the pointer, still held.
    system_events::PushFinger(FingerPhase::Up, 1, 0.5f, 0.5f);
    e.Frame();
    // The handover is a Moved, not a Released and a new Pressed, so a drag goes on unbroken. The
    // second finger was last at (0.2, 0.2): x is 108 and y, flipped, is 768.
    EXPECT_EQ(Types(), std::vector<T>{T::Moved});
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_NEAR(input->pointerScreenPosition().x, 0.2f * 540, 1e-3f);
    EXPECT_NEAR(input->pointerScreenPosition().y, 0.8f * 960, 1e-3f);

    system_events::PushFinger(FingerPhase::Up, 2, 0.2f, 0.2f);
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Released});
}

// GetKeyDown and GetKeyUp mark the change itself, GetKey the state in between. The press comes
// through the system queue and the release through InjectKey, so both ways in must act on the same
// key state.
TEST_F(InputTest, KeysAndQuit) {
    system_events::PushKey(KeyCode::Escape, true);
    e.Frame();
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input->GetKey(KeyCode::Escape));
    e.Frame();
    EXPECT_FALSE(input->GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input->GetKey(KeyCode::Escape));
    input->InjectKey(KeyCode::Escape, false);
    e.Frame();
    EXPECT_TRUE(input->GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input->GetKey(KeyCode::Escape));

    EXPECT_FALSE(e.quitRequested);
    system_events::PushQuit();
    e.Frame();
    EXPECT_TRUE(e.quitRequested);
}

// PumpEvents reads the system queue between frames. What it picks up must survive the start of the
// next frame and be reported there once. Window y 955 is screen y 5, the place of the press.
TEST_F(InputTest, PumpedEventsCountForTheNextFrame) {
    input->InjectPointer(T::Pressed, {5, 5});
    e.Frame();
    system_events::PushMouseButton(false, 5, 955);
    input->PumpEvents();
    e.Frame();
    EXPECT_EQ(Types(), std::vector<T>{T::Released});
    EXPECT_TRUE(input->pointerWentUp());
}

// A listener is called once for each system event, here a key down and a key up. It refers to the
// local counter, so it has to be removed before the test returns.
TEST_F(InputTest, OtherPartsHearTheSystemEventsFirst) {
    int heard = 0;
    int id = AddSystemEventListener([&](const SDL_Event&) { ++heard; });
    system_events::PushKey(KeyCode::Space, true);
    system_events::PushKey(KeyCode::Space, false);
    e.Frame();
    EXPECT_EQ(heard, 2);
    RemoveSystemEventListener(id);
    system_events::PushKey(KeyCode::Space, true);
    e.Frame();
    EXPECT_EQ(heard, 2);
}

}  // namespace
