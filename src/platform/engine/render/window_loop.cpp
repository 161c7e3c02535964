#include "platform/engine/render/window_loop.h"

#include <algorithm>

#include <SDL.h>

#include "platform/engine/input/input.h"
#include "platform/engine/render/app_pause.h"

namespace engine {

long RunWindowLoop(Engine& engine, WindowLoopLimits limits) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    long frames = 0;
    double last = now();
    double deadline = last;
    while (!engine.quitRequested && (limits.maxFrames <= 0 || frames < limits.maxFrames)) {
        if (AppPaused()) {
            // Only the events, until the window comes back; the time away is not a frame.
            if (Input* input = engine.GetSubsystem<Input>()) input->PumpEvents();
            SDL_Delay(50);
            last = deadline = now();
            continue;
        }
        double start = now();
        float dt = static_cast<float>(std::min(start - last, static_cast<double>(limits.longestFrame)));
        last = start;
        engine.Frame(dt);
        ++frames;
        if (engine.targetFrameRate > 0) {
            double period = 1.0 / engine.targetFrameRate;
            // Keep to the schedule, but never try to make up for a slow frame.
            deadline = std::max(deadline + period, now());
            double wait = deadline - now();
            if (wait > 0.001) {
                double slept = now();
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
                engine.AddWaiting(now() - slept);
            }
        }
    }
    return frames;
}

}  // namespace engine
