#pragma once
// The app's main loop with a window: frames last as long as they really do,
// run no faster than Engine::targetFrameRate (the rest of each frame is
// slept, so no core is kept busy), stop while the app is paused (the window
// minimised or hidden) and end when the engine is asked to quit.
#include "platform/engine/core/engine.h"

namespace engine {

struct WindowLoopLimits {
    // A frame after a long stall counts as at most this long (seconds).
    float longestFrame = 0.25f;
    // Stop after this many frames (0: run until asked to quit).
    long maxFrames = 0;
};

// Returns the number of frames run.
long RunWindowLoop(Engine& engine, WindowLoopLimits limits = {});

}  // namespace engine
