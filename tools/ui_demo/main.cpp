// Shows the UI demo canvas: in a window to try it by hand, or headless,
// tapping the button once and writing the last frame to a PNG.
//
//   ui_demo                         a window until it is closed
//   ui_demo --screenshot out.png    headless, 60 frames, then the picture
#include <cstdio>
#include <cstring>
#include <string>

#include "demos/ui_demo.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/loop/window_loop.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"

int main(int argc, char** argv) {
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: ui_demo [--screenshot file.png]\n");
            return 2;
        }
    }
    engine::EngineConfig config;
    config.headless = !screenshot.empty();
    engine::Engine e(config);
    auto* input = e.AddSubsystem<engine::Input>();
    e.AddSubsystem<engine::ui::EventSystem>();
    auto* renderer = e.AddSubsystem<engine::Renderer>();
    auto* camera = e.scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.93f, 0.9f, 0.82f, 1};
    engine::ui::UiDemo demo = engine::ui::BuildUiDemo();

    if (config.headless) {
        e.RunFrames(5);
        engine::Rect r = engine::ui::RectOf(*demo.button->gameObject()).canvasRect();
        engine::Vec2 button = demo.canvas->CanvasToScreen(engine::ui::RectCenter(r));
        input->InjectPointer(engine::PointerEventType::Pressed, button);
        e.Frame();
        input->InjectPointer(engine::PointerEventType::Released, button);
        e.RunFrames(54);
        return renderer->SaveScreenshot(screenshot) ? 0 : 1;
    }
    engine::RunWindowLoop(e);
    return 0;
}
