// The canvases and the camera fitted to phones from 9:16 to 9:21 and to 3:4 tablets.
#include "shell/ui/screen_fit.h"
#include "gameplay/game_world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace {

TEST(ScreenFit, CameraSizeKeepsTheReferenceWidth) {
    EXPECT_NEAR(ScaleScreen::SizeFor(10, 1080, 2340, 1080, 1920), 12.19f, 0.01f);
    EXPECT_FLOAT_EQ(ScaleScreen::SizeFor(10, 900, 1200, 1080, 1920), 10) << "never smaller than the editor's";
    EXPECT_FLOAT_EQ(ScaleScreen::SizeFor(10, 1080, 1920, 1080, 1920), 10);
    EXPECT_FLOAT_EQ(ScaleScreen::SizeFor(10, 0, 1920, 1080, 1920), 10);
}

TEST(ScreenFit, CanvasMatches) {
    EXPECT_EQ(CanvasScalerControl::MatchFor(0.46f), 0) << "taller than 9:16: match the width";
    EXPECT_EQ(CanvasScalerControl::MatchFor(0.75f), 1) << "a tablet: match the height";
    EXPECT_LT(CanvasScalerControl::MatchFor(0.56f), 0) << "9:16 keeps the editor's";
    EXPECT_FLOAT_EQ(ScaleScreen::MatchFor(0.46f), 0.2f);
    EXPECT_FLOAT_EQ(ScaleScreen::MatchFor(0.75f), 1);
    EXPECT_LT(ScaleScreen::MatchFor(0.5f), 0);
}

struct ShapeCase {
    int w, h;
    float worldWidth, worldHeight;
};

class Shapes : public GameWorld, public ::testing::WithParamInterface<ShapeCase> {};

// The whole view is the game's: the width of the level always shows, a tall
// phone sees more sky, a tablet more at the sides.
TEST_P(Shapes, TheLevelFitsTheScreen) {
    screenWidth = GetParam().w;
    screenHeight = GetParam().h;
    Boot(2);
    engine::Rect view = engine::Camera::main()->WorldBounds();
    EXPECT_NEAR(view.width, GetParam().worldWidth, 0.02f);
    EXPECT_NEAR(view.height, GetParam().worldHeight, 0.02f);
    // The play screen's buttons stay inside the screen.
    for (auto* b : {gc()->buttonBack.get(), gc()->btnHint.get(), gc()->buttonSkip.get(), gc()->buttonSetting.get()}) {
        auto& rt = engine::ui::RectOf(*b->gameObject());
        engine::Rect r = rt.canvasRect();
        engine::Vec2 lo = rt.canvas()->CanvasToScreen({r.x, r.y}),
                     hi = rt.canvas()->CanvasToScreen({r.xMax(), r.yMax()});
        EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= screenWidth && hi.y <= screenHeight) << b->gameObject()->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Shapes,
                         ::testing::Values(ShapeCase{540, 960, 11.25f, 20}, ShapeCase{540, 1260, 11.25f, 26.25f},
                                           ShapeCase{1080, 2340, 11.25f, 24.375f}, ShapeCase{720, 960, 15, 20}));

}  // namespace
