#pragma once
// A small scene that shows what the renderer draws: circular nodes, two
// hands on them (one mirrored) joined by a sagging rope whose texture
// scrolls, a spinning star with sparks flying off it, a ground strip, and
// over it the UI's demo bar (a title label and a button counting its taps).
// The pictures are in assets/Demo/. The caller provides the engine and its
// subsystems (Renderer, Input, ui::EventSystem for the button); the app
// shows this with --demo.
#include "platform/engine/core/object.h"

namespace engine {

// Builds the demo under one root object and returns it.
GameObject* BuildDemoScene();

}  // namespace engine
