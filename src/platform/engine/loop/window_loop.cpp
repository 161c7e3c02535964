#include "platform/engine/loop/window_loop.h"

#include <algorithm>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "platform/engine/input/input.h"
#include "platform/engine/window/app_pause.h"

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// The browser calls one frame at each of its animation frames (none while
// the page is hidden); a frame must return for the page to stay alive.
struct BrowserLoop {
    Engine* engine;
    WindowLoopLimits limits;
    double last;
    long frames;
};

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void BrowserFrame(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    Engine& engine = *loop.engine;
    if (engine.quitRequested || (loop.limits.maxFrames > 0 && loop.frames >= loop.limits.maxFrames)) {
        emscripten_cancel_main_loop();
        return;
    }
    if (AppPaused()) {
        if (Input* input = engine.GetSubsystem<Input>()) input->PumpEvents();
        loop.last = Seconds();
        return;
    }
    double start = Seconds();
    float dt = static_cast<float>(std::min(start - loop.last, static_cast<double>(loop.limits.longestFrame)));
    loop.last = start;
    engine.Frame(dt);
    ++loop.frames;
}

}  // namespace

// Hands the loop to the browser and never returns: the page goes on calling
// frames after main is gone (its objects stay where they are).
long RunWindowLoop(Engine& engine, WindowLoopLimits limits) {
    static BrowserLoop loop;
    loop = {&engine, limits, Seconds(), 0};
    // At the display's rate, or every second or third refresh for a lower target.
    int interval = engine.targetFrameRate > 0 && engine.targetFrameRate < 60 ? 60 / engine.targetFrameRate : 1;
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_RAF, std::max(1, interval));
    emscripten_unwind_to_js_event_loop();
}

#else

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

#endif

}  // namespace engine
