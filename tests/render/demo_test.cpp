/*
 * Builds the demo scene, runs it for 60 frames, saves a screenshot and then samples a few pixels
 * at known world positions to see that the expected things were drawn and nothing was logged as a
 * warning.
 */
#include "demos/demo_scene.h"

#include "platform/engine/render/sprite_renderer.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

TEST(DemoScene, DrawsItsPicturesWithoutWarnings) {
    // Made before the engine, so warnings from start-up and scene building count too.
    LogCapture log;
    Engine e;
    auto* r = e.AddSubsystem<Renderer>();
    BuildDemoScene();
    e.RunFrames(60);
    std::string path = std::string(HANDHOLD_BINARY_DIR) + "/test_output/render/demo.png";
    ASSERT_TRUE(r->SaveScreenshot(path));
    EXPECT_EQ(log.Count(engine::log::Level::Warning), 0) << log.Text(engine::log::Level::Warning);
    Image img = r->Capture();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto at = [&](Vec2 world) {
        Vec3 s = cam->WorldToScreenPoint({world, 0});
        // Screen y grows upwards but image rows count from the top, hence the flip.
        return img.At(static_cast<int>(s.x), static_cast<int>(img.height - s.y));
    };
    EXPECT_TRUE(Near(at({0, 0.5f}), cam->backgroundColor));         // open sky
    EXPECT_TRUE(Near(at({0, 3.5f}), Color::FromRGBA(0xdfe9ffff)));  // a node's centre
    EXPECT_TRUE(Near(at({0, -9}), Color::FromRGBA(0x3f7d4aff)));    // the ground
    EXPECT_GT(r->lastFrameStats().drawables, 10);
}

}  // namespace
