#include <gtest/gtest.h>

#include "demos/ui_demo.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/list_view.h"
#include "platform/engine/ui/text.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The demo canvas driven through the input's injected pointer, as a player would.
TEST(UiDemoScreen, ThePadTakesWhatTheButtonLeaves) {
    Engine engine;
    auto* input = engine.AddSubsystem<Input>();
    engine.AddSubsystem<EventSystem>();
    engine.AddSubsystem<Renderer>();
    UiDemo demo = BuildUiDemo();
    engine.RunFrames(2);
    auto tap = [&](Vec2 canvasPoint) {
        Vec2 p = demo.canvas->CanvasToScreen(canvasPoint);
        input->InjectPointer(PointerEventType::Pressed, p);
        engine.Frame();
        input->InjectPointer(PointerEventType::Released, p);
        engine.Frame();
    };

    tap({870, 1790});  // the button in the header
    EXPECT_EQ(demo.tapCount->text, "Taps: 1");
    EXPECT_FALSE(demo.marker->gameObject()->activeSelf());

    tap({100, 1450});  // bare background: the pad
    EXPECT_EQ(demo.tapCount->text, "Taps: 1");
    ASSERT_TRUE(demo.marker->gameObject()->activeSelf());
    Rect r = RectOf(*demo.marker->gameObject()).canvasRect();
    EXPECT_NEAR(RectCenter(r).x, 100, 1);
    EXPECT_NEAR(RectCenter(r).y, 1450, 1);

    // The list opened with row 5 (levels 16 to 18) in the middle of its view.
    ListViewCell* row = demo.list->ActiveCellAt(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name(), "Cell 15 to 17");
    Rect view = RectOf(*demo.list->gameObject()).canvasRect();
    EXPECT_NEAR(RectCenter(RectOf(*row->gameObject()).canvasRect()).y, RectCenter(view).y, 0.5f);
    ASSERT_NE(demo.tapCount->texture(), nullptr);
    ASSERT_NE(demo.tapCount->outlineTexture(), nullptr);
}

}  // namespace
}  // namespace ui_test
