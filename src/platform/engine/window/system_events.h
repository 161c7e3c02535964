#pragma once
// The raw SDL events the Input subsystem pumps once per frame, offered to the
// other platform pieces (the window, the renderer, audio) before Input reads
// them, plus a way to post such events as the operating system would, for
// tests and automation. Platform code only: game code reads Input.
#include <cstdint>
#include <functional>

#include "platform/engine/window/key_code.h"

union SDL_Event;

namespace engine {

using SystemEventListener = std::function<void(const SDL_Event&)>;
// Returns an id for RemoveSystemEventListener.
int AddSystemEventListener(SystemEventListener listener);
void RemoveSystemEventListener(int id);
// Hands one event to every listener (called by Input).
void DispatchSystemEvent(const SDL_Event& event);

// Posting events into SDL's queue; they are read at the next frame. Mouse
// positions are window coordinates (headless: target pixels, origin
// top-left), finger positions are 0..1 across the window. `synthesized`
// marks a mouse event SDL made from a touch, or a touch made from the mouse.
namespace system_events {
enum class FingerPhase { Down, Motion, Up };
enum class WindowChange { Minimized, Restored, Hidden, Shown, Close, SizeChanged };
bool PushMouseButton(bool down, int x, int y, bool synthesized = false);
bool PushMouseMotion(int x, int y, bool leftHeld, bool synthesized = false);
bool PushFinger(FingerPhase phase, int64_t fingerId, float x, float y, bool synthesized = false);
bool PushKey(KeyCode key, bool down);
bool PushWindow(WindowChange change, int data1 = 0, int data2 = 0);
bool PushQuit();
// The device lost its render targets' pixels (`deviceLost` false) or all textures.
bool PushRenderReset(bool deviceLost);
}  // namespace system_events

}  // namespace engine
