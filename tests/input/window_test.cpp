// The window under SDL's dummy video driver, which needs no display.
#include "platform/engine/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/loop/window_loop.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/window/app_pause.h"
#include "platform/engine/window/system_events.h"

using namespace engine;
using system_events::WindowChange;

namespace {

class WindowTest : public ::testing::Test {
protected:
    // Static because it is called to initialise the engine member, before the rest of the fixture
    // is built.
    static EngineConfig Windowed() {
        EngineConfig c;
        c.headless = false;
        return c;
    }
    void SetUp() override {
        // Must come before the Renderer is added, which opens the window, because SDL chooses its
        // video driver when video starts. The 1 replaces any value already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        input = e.AddSubsystem<Input>();
        renderer = e.AddSubsystem<Renderer>();
        // A fatal failure in SetUp skips the test body, so the tests can use the window without
        // checking it again.
        ASSERT_NE(renderer->window(), nullptr);
    }
    Engine e{Windowed()};
    Input* input = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(WindowTest, PortraitTitledWindow) {
    Window* w = renderer->window();
    EXPECT_EQ(w->title(), "Handhold");
    EXPECT_GT(w->height(), w->width());
    EXPECT_FALSE(renderer->headless());
    ScreenGeometry s = renderer->screen();
    EXPECT_EQ(s.width, w->pixelWidth());
    EXPECT_NEAR(s.viewport.width / s.viewport.height, 9.0f / 16.0f, 0.01f);
    e.Frame();  // draws and presents
}

// Each change is heard once, which makes four entries. Minimising goes through a whole frame but
// hiding only through PumpEvents, so a pause has to reach listeners even when no frame runs.
TEST_F(WindowTest, MinimisingPausesTheAppAndRestoringResumes) {
    std::vector<bool> heard;
    int id = AddAppPauseListener([&](bool paused) { heard.push_back(paused); });
    system_events::PushWindow(WindowChange::Minimized);
    e.Frame();
    EXPECT_TRUE(AppPaused());
    EXPECT_TRUE(renderer->window()->minimized());
    system_events::PushWindow(WindowChange::Restored);
    e.Frame();
    EXPECT_FALSE(AppPaused());
    system_events::PushWindow(WindowChange::Hidden);
    input->PumpEvents();
    EXPECT_TRUE(AppPaused());
    system_events::PushWindow(WindowChange::Shown);
    input->PumpEvents();
    EXPECT_FALSE(AppPaused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
    // The listener refers to the local list, so it must be gone before the list is.
    RemoveAppPauseListener(id);
}

// Only the key press toggles. If the release counted too, the pair sent in the first frame would
// cancel out.
TEST_F(WindowTest, F11TogglesFullscreen) {
    Window* w = renderer->window();
    bool before = w->fullscreen();
    system_events::PushKey(KeyCode::F11, true);
    system_events::PushKey(KeyCode::F11, false);
    e.Frame();
    EXPECT_NE(w->fullscreen(), before);
    system_events::PushKey(KeyCode::F11, true);
    e.Frame();
    EXPECT_EQ(w->fullscreen(), before);
}

TEST_F(WindowTest, ClosingAsksTheEngineToQuit) {
    EXPECT_FALSE(e.quitRequested);
    system_events::PushWindow(WindowChange::Close);
    e.Frame();
    EXPECT_TRUE(e.quitRequested);
}

// Window point (width, 0) is the top-right corner, which in screen pixels with y counted upwards
// is (pixelWidth, pixelHeight). One call so checks both the scaling and the flip.
TEST_F(WindowTest, MousePositionsScaleFromWindowToPixels) {
    Window* w = renderer->window();
    Vec2 p = renderer->WindowToScreenPoint({static_cast<float>(w->width()), 0});
    EXPECT_NEAR(p.x, w->pixelWidth(), 1e-3f);
    EXPECT_NEAR(p.y, w->pixelHeight(), 1e-3f);
}

}  // namespace

namespace {

// The loop returns the frames run by that call, not the engine's total, so the second call gives 1
// although three frames came before it.
TEST_F(WindowTest, LoopRunsRealFramesUntilAskedToQuit) {
    EXPECT_EQ(RunWindowLoop(e, {0.25f, 3}), 3);
    EXPECT_EQ(e.frameCount, 3u);
    EXPECT_GT(e.unscaledTime, 0.0f);
    system_events::PushQuit();
    EXPECT_EQ(RunWindowLoop(e), 1);  // the frame that read the quit
    EXPECT_TRUE(e.quitRequested);
}

}  // namespace
