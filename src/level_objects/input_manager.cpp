/*
 * Polls the pointer each frame and raises at most one of press, hold or release, plus swipes while
 * it is held. A press stores the start time and a reference position; each held frame compares the
 * pointer with that reference and then moves it along. Positions and times are stored before the
 * events fire, so listeners read current values.
 */
#include "level_objects/input_manager.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/camera.h"

HH_COMPONENT(
    InputManager, "InputManager",
    .Field("swipeThreshold", &InputManager::swipeThreshold).Field("timeThreshold", &InputManager::timeThreshold));

namespace {
// Real seconds since the engine started: the device's steady clock, which a
// change of the wall clock cannot move.
double Now() { return engine::Time::unscaledTime(); }

engine::Vec3 WorldUnderPointer(const engine::Input& in) {
    engine::Vec2 w = engine::ScreenToWorldThroughMain(in.pointerScreenPosition());
    return {w.x, w.y, 0};
}
}  // namespace

engine::Vec3 InputManager::MousePosToWorld() const {
    engine::Input* in = engine::Input::Get();
    engine::Vec2 w = in ? engine::ScreenToWorldThroughMain(in->pointerScreenPosition()) : engine::Vec2{};
    // Without an input device the point is the origin, still at z 80.
    return {w.x, w.y, 80};
}

void InputManager::Update() {
    engine::Input* in = engine::Input::Get();
    if (!in) return;
    engine::Vec2 screen = in->pointerScreenPosition();
    if (in->pointerWentDown()) {
        initialWorldFingerDown = WorldUnderPointer(*in);
        fingerDown = {screen.x, screen.y, 0};
        fingerUp = screen;
        fingerDownTime = Now();
        OnMouseDown.Invoke();
    } else if (in->pointerHeld()) {
        runtimeWorldFingerDown = WorldUnderPointer(*in);
        fingerDown = {screen.x, screen.y, 0};
        fingerUpTime = Now();
        OnMouseEnter.Invoke();
        CheckSwipe();
    } else if (in->pointerWentUp()) {
        OnMouseUp.Invoke();
    }
}

void InputManager::CheckSwipe() {
    if (fingerUpTime - fingerDownTime > timeThreshold) return;
    float dx = fingerDown.x - fingerUp.x;
    // The axes are tested apart, so a diagonal flick can fire two events: with a threshold of 10,
    // a move of (14, -12) fires right, then down. A move of exactly 10 fires nothing.
    if (std::abs(dx) > swipeThreshold) (dx > 0 ? OnSwipeRight : OnSwipeLeft).Invoke();
    float dy = fingerDown.y - fingerUp.y;
    if (std::abs(dy) > swipeThreshold) (dy > 0 ? OnSwipeUp : OnSwipeDown).Invoke();
    // Here fingerUp is the previous frame's position. A steady drag of 6 pixels a frame therefore
    // never adds up to a swipe at threshold 10.
    fingerUp = {fingerDown.x, fingerDown.y};
}
