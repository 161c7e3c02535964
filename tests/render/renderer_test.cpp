// The passes, clips, render textures, screenshots and restoring textures
// after the device is lost.
#include <fstream>

#include "platform/engine/input/input.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/window/system_events.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// A rectangle of the UI canvas, optionally clipped to another.
class CanvasBox : public DrawableComponent {
public:
    Rect box;
    Color color = kWhite;
    Rect clip;
    bool clipped = false;
    int order = 0;
    int sortingOrder() const override { return order; }
    RenderLayer renderLayer() const override { return RenderLayer::Overlay; }
    // The clip belongs to the context, not to this box, so each push needs its pop or the
    // drawables after this one would be cut too.
    void Draw(RenderContext& ctx) override {
        EXPECT_EQ(ctx.layer(), RenderLayer::Overlay);
        if (clipped) ctx.PushClip(clip);
        // Rows of a 2 x 3 matrix: it scales a unit quad centred on the origin to the box size and
        // moves it to the box centre, as box gives the bottom-left corner.
        Affine2 model{box.width, 0, box.x + box.width / 2, 0, box.height, box.y + box.height / 2};
        ctx.DrawQuad(nullptr, model, color);
        if (clipped) ctx.PopClip();
    }
};

// Draws a texture it is given over a world rectangle.
class TextureBox : public DrawableComponent {
public:
    // Not owned: the test must keep the texture alive for as long as this component can be drawn.
    Texture* texture = nullptr;
    Rect box;
    void Draw(RenderContext& ctx) override {
        Affine2 model{box.width, 0, box.x + box.width / 2, 0, box.height, box.y + box.height / 2};
        ctx.DrawQuad(texture, model, kWhite);
    }
};

class PassTest : public RenderTest {
protected:
    CanvasBox* MakeBox(Rect box, Color color) {
        auto* b = CreateObject("box")->AddComponent<CanvasBox>();
        b->box = box;
        b->color = color;
        return b;
    }
    SpriteRenderer* MakeSprite(Vec2 position, Vec2 size, int order) {
        GameObject* o = CreateObject("sprite");
        o->transform().SetPosition({position, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite("Test/red");
        s->SetSize(size);
        s->SetSortingOrder(order);
        return s;
    }
};

TEST_F(PassTest, CanvasCoversTheViewInCanvasUnitsOverTheWorld) {
    // The canvas's bottom-left quarter, over a world sprite of a far higher order.
    MakeSprite({0, 0}, {20, 30}, 1000);
    // The canvas is 1080 x 1920 units on 540 x 960 pixels, 2 units to a pixel, with y upwards. The
    // box thus fills columns 0 to 269 and image rows 480 to 959, which At counts from the top.
    MakeBox({0, 0, 540, 960}, kGreen);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(img.At(10, 950), kGreen));  // bottom-left of the screen
    EXPECT_TRUE(Near(img.At(265, 485), kGreen));
    EXPECT_TRUE(Near(img.At(275, 950), kRed));  // right of the box: the world sprite
    EXPECT_TRUE(Near(img.At(10, 475), kRed));   // above it
    EXPECT_EQ(renderer->lastFrameStats().drawables, 2);
}

TEST_F(PassTest, ClipLimitsDrawingUntilPopped) {
    CanvasBox* b = MakeBox({0, 0, 1080, 1920}, kWhite);
    b->clipped = true;
    b->clip = {200, 400, 100, 100};              // canvas units: 50 x 50 pixels from (100, 710)
    MakeBox({0, 0, 40, 40}, kGreen)->order = 1;  // after the pop: not clipped
    Image img = renderer->Capture();
    // The first and last pixel of the clip, then the neighbours just outside on the left, right
    // and top, so that an error of one pixel shows.
    EXPECT_TRUE(Near(img.At(100, 710), kWhite));
    EXPECT_TRUE(Near(img.At(149, 759), kWhite));
    EXPECT_TRUE(Near(img.At(99, 730), kBackground));
    EXPECT_TRUE(Near(img.At(150, 730), kBackground));
    EXPECT_TRUE(Near(img.At(120, 709), kBackground));
    EXPECT_TRUE(Near(img.At(5, 955), kGreen));
}

TEST_F(PassTest, NestedClipsIntersect) {
    class Nested : public DrawableComponent {
    public:
        RenderLayer renderLayer() const override { return RenderLayer::Overlay; }
        void Draw(RenderContext& ctx) override {
            // The two clips share canvas 100 to 200 on both axes, which is columns 50 to 99 and
            // rows 860 to 909.
            ctx.PushClip({0, 0, 200, 200});
            ctx.PushClip({100, 100, 400, 400});
            ctx.DrawQuad(nullptr, {1080, 0, 540, 0, 1920, 960}, kWhite);
            ctx.PopClip();
            // The pop above brings back the outer clip, which this one doesn't touch. An empty
            // overlap has to mean that nothing is drawn, not that clipping is off.
            ctx.PushClip({600, 600, 100, 100});  // disjoint from the outer clip: nothing
            ctx.DrawQuad(nullptr, {1080, 0, 540, 0, 1920, 960}, kGreen);
            ctx.PopClip();
            ctx.PopClip();
        }
    };
    CreateObject("nested")->AddComponent<Nested>();
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(img.At(75, 885), kWhite));        // inside both: canvas (150, 150)
    EXPECT_TRUE(Near(img.At(25, 935), kBackground));   // only in the outer
    EXPECT_TRUE(Near(img.At(150, 785), kBackground));  // only in the inner
    EXPECT_TRUE(Near(img.At(325, 635), kBackground));  // the disjoint clip drew nothing
}

TEST_F(PassTest, BarsAScreenWiderThanThreeByFour) {
    // Not the fixture's renderer: a square target 1000 x 1000 pixels.
    engine->scene().DestroyAll();
    // Assigning alone would build the new engine before destroying the old one, with both alive
    // for a moment. The reset also ends what renderer and camera point at, so both are set again
    // below.
    engine.reset();
    engine = std::make_unique<Engine>();
    RendererConfig config;
    config.width = config.height = 1000;
    renderer = engine->AddSubsystem<Renderer>(config);
    GameObject* cam = CreateObject("cam");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = kBackground;
    MakeSprite({0, 0}, {100, 100}, 0);  // far larger than the view
    ScreenGeometry s = renderer->screen();
    // A 3:4 view 1000 high is 750 wide, which leaves a bar of 125 on each side; the right one
    // starts at 125 + 750 = 875.
    EXPECT_EQ(s.viewport.width, 750);
    EXPECT_EQ(s.viewport.x, 125);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(img.At(124, 500), kBlack));  // bar
    EXPECT_TRUE(Near(img.At(125, 500), kRed));
    EXPECT_TRUE(Near(img.At(874, 500), kRed));
    EXPECT_TRUE(Near(img.At(875, 500), kBlack));  // bar
    EXPECT_NEAR(camera->aspect(), 0.75f, 1e-6f);
}

TEST_F(PassTest, RenderTextureKeepsWhatWasDrawnIntoIt) {
    std::shared_ptr<RenderTexture> target = renderer->context().CreateRenderTexture(64, 32);
    ASSERT_NE(target, nullptr);
    // Its units are its pixels: the left half red, the right half green.
    renderer->RenderInto(*target, Affine2{}, 1, kWhite, [](RenderContext& ctx) {
        // 32 x 32 centred on (16, 16) covers x 0 to 32, and the next quad covers 32 to 64.
        ctx.DrawQuad(nullptr, {32, 0, 16, 0, 32, 16}, kRed);
        ctx.DrawQuad(nullptr, {32, 0, 48, 0, 32, 16}, kGreen);
    });
    auto* box = CreateObject("panel")->AddComponent<TextureBox>();
    box->texture = target.get();
    box->box = {-4, -1, 8, 2};
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {-2, 0}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {2, 0}), kGreen));
    EXPECT_FALSE(target->contentLost());
}

TEST_F(PassTest, PixelTexturesShowTheirPixelsAndTheirUpdates) {
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255};  // 2 x 1: red, green
    std::shared_ptr<Texture> t = renderer->context().CreateTexture(2, 1, pixels.data());
    auto* box = CreateObject("label")->AddComponent<TextureBox>();
    box->texture = t.get();
    box->box = {-4, -1, 8, 2};
    Image img = renderer->Capture();
    // Stretched over 8 units, the two texels have their centres at x -2 and 2. Smooth filtering
    // could mix them between those points, so the probes lie outside.
    EXPECT_TRUE(Near(ColorAt(img, {-3, 0}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {3, 0}), kGreen));
    std::vector<uint8_t> swapped = {0, 255, 0, 255, 255, 0, 0, 255};
    renderer->context().UpdateTexture(*t, swapped.data());
    img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {-3, 0}), kGreen));
    EXPECT_TRUE(Near(ColorAt(img, {3, 0}), kRed));
}

TEST_F(PassTest, TexturesComeBackAfterTheDeviceIsLost) {
    auto* input = engine->AddSubsystem<Input>();
    (void)input;
    MakeSprite({-2, 0}, {2, 2}, 0);
    std::vector<uint8_t> pixels = {0, 255, 0, 255};
    std::shared_ptr<Texture> t = renderer->context().CreateTexture(1, 1, pixels.data());
    auto* box = CreateObject("label")->AddComponent<TextureBox>();
    box->texture = t.get();
    box->box = {1, -1, 2, 2};
    std::shared_ptr<RenderTexture> target = renderer->context().CreateRenderTexture(8, 8);
    // Draws everything once, so the textures are in use before the device is lost.
    engine->Frame();

    // A pushed event is acted on during the next Frame, so each push is followed by one. After the
    // first, with false, the render texture must be marked as lost; after the second, with true,
    // the picture and the pixel texture must still draw.
    ASSERT_TRUE(system_events::PushRenderReset(false));
    engine->Frame();
    EXPECT_TRUE(target->contentLost());

    ASSERT_TRUE(system_events::PushRenderReset(true));
    engine->Frame();
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {-2, 0}), kRed));   // the picture, rasterised again
    EXPECT_TRUE(Near(ColorAt(img, {2, 0}), kGreen));  // the pixels, uploaded again
    // A pass into the target, even one with no draw callback, clears the mark.
    renderer->RenderInto(*target, Affine2{}, 1, kWhite, nullptr);
    EXPECT_FALSE(target->contentLost());
}

TEST_F(PassTest, ScreenshotIsAPngOfTheFrame) {
    MakeSprite({0, 0}, {2, 2}, 0);
    std::string path = std::string(HANDHOLD_BINARY_DIR) + "/test_output/render/shot/frame.png";
    // A file left by an earlier run would let the checks below pass. Nothing here creates the
    // folder, so SaveScreenshot has to when it is absent.
    std::filesystem::remove(path);
    // Stops on failure, because file_size throws for a file that isn't there.
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with the byte 0x89, and the letters follow at 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(PassTest, ScreenshotIntoAnUnwritablePlaceFailsWithAMessage) {
    LogCapture log;
    // A plain file can't hold other files, so the path fails for every user, even one whose rights
    // would get past a read-only folder.
    std::string blocker = std::string(HANDHOLD_BINARY_DIR) + "/test_output/render/blocker";
    std::filesystem::create_directories(std::filesystem::path(blocker).parent_path());
    std::ofstream(blocker) << "a file where a folder would go";
    EXPECT_FALSE(renderer->SaveScreenshot(blocker + "/frame.png"));
    std::vector<std::string> errors = log.At(engine::log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocker/frame.png"), std::string::npos) << errors[0];
}

TEST(HeadlessRenderer, SkipsDrawingWhenToldTo) {
    Engine e;
    RendererConfig config;
    // With this off the frames run but draw nothing, so the count stays 0. Capture draws on demand
    // all the same, and the overlay box is counted though this test makes no camera.
    config.drawEveryFrame = false;
    auto* r = e.AddSubsystem<Renderer>(config);
    auto* b = CreateObject("box")->AddComponent<CanvasBox>();
    b->box = {0, 0, 1080, 1920};
    e.RunFrames(2);
    EXPECT_EQ(r->lastFrameStats().drawables, 0);
    r->Capture();
    EXPECT_EQ(r->lastFrameStats().drawables, 1);
}

}  // namespace
