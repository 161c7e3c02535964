/*
 * Places sprites in a scene and checks the colours that reach the captured image. MakeSprite
 * builds an object with a sprite component, the test changes its properties, and points just
 * inside or outside an expected edge are compared with Near. Several tests capture without running
 * a frame first, so a changed property has to show in the next capture. Two tests do without the
 * fixture: one checks bucket arithmetic alone, the other adds the renderer late.
 */
#include "platform/engine/render/sprite_renderer.h"

#include "platform/engine/render/raster_size.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class SpriteTest : public RenderTest {
protected:
    // A size of {0, 0} leaves the size to the picture and its pixels per unit. Looping tests reach
    // the object through gameObject() to destroy it.
    SpriteRenderer* MakeSprite(const std::string& name, const std::string& picture, Vec2 position, Vec2 size,
                               int order = 0) {
        GameObject* o = CreateObject(name);
        o->transform().SetPosition({position, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(picture);
        s->SetSize(size);
        s->SetSortingOrder(order);
        return s;
    }
};

TEST_F(SpriteTest, CoversExactlyThePixelsOfItsWorldRectangle) {
    // 2 x 2 units at (1, 1): 96 x 96 pixels from x 270 and y 384 (48 pixels per unit).
    MakeSprite("square", "Test/red", {1, 1}, {2, 2});
    engine->Frame();
    Image img = renderer->Capture();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // The sprite spans world 0 to 2 on both axes, and 2 x 48 = 96 pixels. Image rows run down, so
    // world y 0 to 2 is rows 480 - 96 = 384 to 479; the last covered column is 270 + 96 - 1 = 365.
    struct Probe {
        int x, y;
        Color expected;
    } probes[] = {
        {270, 384, kRed},        {365, 479, kRed},        {318, 432, kRed},  // corners and centre
        {269, 432, kBackground}, {366, 432, kBackground},                    // left and right of it
        {318, 383, kBackground}, {318, 480, kBackground},                    // above and below
    };
    for (auto& p : probes)
        EXPECT_TRUE(Near(img.At(p.x, p.y), p.expected)) << p.x << "," << p.y << " is " << Describe(img.At(p.x, p.y));
}

TEST_F(SpriteTest, SizeFollowsTheImageAndPixelsPerUnit) {
    // A 100 x 100 picture at 50 pixels per unit is 2 x 2 units.
    SpriteRenderer* s = MakeSprite("square", "Test/red", {0, 0}, {0, 0});
    s->SetPixelsPerUnit(50);
    engine->Frame();
    EXPECT_FLOAT_EQ(s->localSize().x, 2);
    Rect b = s->bounds();
    // The default pivot is the centre, so a width of 2 runs from -1 to 1 and the probes at 0.9 and
    // 1.1 lie on either side of the edge.
    EXPECT_FLOAT_EQ(b.x, -1);
    EXPECT_FLOAT_EQ(b.width, 2);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {0.9f, 0.9f}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {1.1f, 0.9f}), kBackground));
}

TEST_F(SpriteTest, AViewBoxGivesThePictureItsSize) {
    SpriteRenderer* s = MakeSprite("box", "Test/boxed", {0, 0}, {0, 0});
    s->SetPixelsPerUnit(25);  // 50 x 100 -> 2 x 4 units
    // No frame has run yet: the size has to be known as soon as the picture and its scale are set.
    EXPECT_FLOAT_EQ(s->localSize().x, 2);
    EXPECT_FLOAT_EQ(s->localSize().y, 4);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {0.9f, 1.9f}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {1.1f, 0}), kBackground));
}

TEST_F(SpriteTest, TintAndAlphaBlendOverWhatIsBehind) {
    SpriteRenderer* s = MakeSprite("square", "Test/white", {0, 0}, {4, 4});
    // With a white picture the tint is the drawn colour: 0.5 x (1, 1, 0) + 0.5 x (0, 0, 1) gives
    // 0.5 in each channel.
    s->SetColor({1, 1, 0, 0.5f});
    engine->Frame();
    // Half yellow over blue.
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), {0.5f, 0.5f, 0.5f, 1}));
    s->SetColor({1, 1, 1, 0});
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kBackground));
}

TEST_F(SpriteTest, SortingOrderDecidesWhatIsOnTopThenCreationOrder) {
    struct Case {
        int first, second;
        Color top;
    } cases[] = {{0, 0, kWhite}, {1, 0, kRed}, {-5, 3, kWhite}, {2, 2, kWhite}};
    for (auto& c : cases) {
        SpriteRenderer* a = MakeSprite("first", "Test/red", {0, 0}, {3, 3}, c.first);
        // The first spans x -1.5 to 1.5 and the second -1 to 2, so 0.2 is under both and -1.3
        // under the first alone.
        SpriteRenderer* b = MakeSprite("second", "Test/white", {0.5f, 0}, {3, 3}, c.second);
        Image img = renderer->Capture();
        EXPECT_TRUE(Near(ColorAt(img, {0.2f, 0}), c.top)) << c.first << " vs " << c.second;
        EXPECT_TRUE(Near(ColorAt(img, {-1.3f, 0}), kRed));  // only the first covers this
        // Sprites left over from one case would cover the next, and no frame runs between the
        // cases to clear them.
        engine->scene().DestroyImmediate(a->gameObject());
        engine->scene().DestroyImmediate(b->gameObject());
    }
}

TEST_F(SpriteTest, MirroringByNegativeScaleOrFlip) {
    // The quarters picture: red top-left, blue top-right, green bottom-left, yellow bottom-right.
    struct Case {
        Vec2 scale;
        bool flipX, flipY;
        Color topLeft;
    } cases[] = {
        {{1, 1}, false, false, kRed},      {{-1, 1}, false, false, kBlue}, {{1, -1}, false, false, kGreen},
        {{-1, -1}, false, false, kYellow}, {{1, 1}, true, false, kBlue},   {{1, 1}, false, true, kGreen},
        {{-1, 1}, true, false, kRed},  // both mirrorings cancel
    };
    for (auto& c : cases) {
        SpriteRenderer* s = MakeSprite("q", "Test/quarters", {0, 0}, {4, 4});
        s->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        s->SetFlipX(c.flipX);
        s->SetFlipY(c.flipY);
        Image img = renderer->Capture();
        EXPECT_TRUE(Near(ColorAt(img, {-1, 1}), c.topLeft))
            << "scale " << c.scale.x << "," << c.scale.y << " flip " << c.flipX << c.flipY << ": "
            << Describe(ColorAt(img, {-1, 1}));
        engine->scene().DestroyImmediate(s->gameObject());
    }
}

TEST_F(SpriteTest, RotationTurnsThePictureCounterClockwise) {
    // Where the red top-left quarter ends up.
    struct Case {
        float degrees;
        bool flipX;
        // Red starts around (-1, 1). A turn by 90 degrees maps (x, y) to (-y, x), which gives (-1,
        // -1); flipped first it starts at (1, 1) and ends at (-1, 1).
        Vec2 red;
    } cases[] = {
        {90, false, {-1, -1}},   {180, false, {1, -1}},      {270, false, {1, 1}},
        {-90, false, {1, 1}},    {90, true, {-1, 1}},  // mirrored first, then turned
        {45, false, {-1.3f, 0}}, {30, false, {-1.6f, 0.4f}},
    };
    for (auto& c : cases) {
        SpriteRenderer* s = MakeSprite("q", "Test/quarters", {0, 0}, {4, 4});
        s->transform().SetRotation(c.degrees);
        s->SetFlipX(c.flipX);
        Image img = renderer->Capture();
        EXPECT_TRUE(Near(ColorAt(img, c.red), kRed))
            << c.degrees << " flip " << c.flipX << ": " << Describe(ColorAt(img, c.red));
        engine->scene().DestroyImmediate(s->gameObject());
    }
}

TEST_F(SpriteTest, PivotPlacesThePictureAroundTheOrigin) {
    SpriteRenderer* s = MakeSprite("square", "Test/red", {0, 0}, {2, 2});
    s->SetPivot({0, 0});  // bottom-left corner at the object's position
    Image img = renderer->Capture();
    // Both probes would give the opposite colour with a centred pivot, where the sprite spans -1
    // to 1 rather than 0 to 2.
    EXPECT_TRUE(Near(ColorAt(img, {1.5f, 1.5f}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {-0.5f, -0.5f}), kBackground));
}

TEST_F(SpriteTest, RasterisedNearTheSizeItIsShownAt) {
    // 2 units are 96 pixels: the picture is rasterised at the 128 bucket, and
    // the same texture serves a slightly different size.
    MakeSprite("square", "Test/red", {0, 0}, {2, 2});
    engine->Frame();
    Texture* shown = renderer->context().GetTexture("Test/red", 96, 96);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 128);
    EXPECT_EQ(shown->sourceWidth(), 100);
    EXPECT_EQ(renderer->context().GetTexture("Test/red", 110, 110), shown);
    // Zoomed in twice as far the sprite is 192 pixels and gets its own, larger raster.
    camera->orthographicSize = 5;
    engine->Frame();
    // 960 pixels over 2 x 5 units is 96 pixels per unit, so 192 for the sprite. That is above the
    // 182 bucket and takes the next, 256.
    Texture* zoomed = renderer->context().GetTexture("Test/red", 192, 192);
    EXPECT_NE(zoomed, shown);
    EXPECT_EQ(zoomed->width(), 256);
    // A wide picture keeps its shape: asked for 50 pixels high it comes 128 x 64.
    Texture* wide = renderer->context().GetTexture("Test/halves", 0, 50);
    ASSERT_NE(wide, nullptr);
    // 50 pixels high means 100 wide for this 200 x 100 picture; 128 x 64 is the first pair of
    // buckets that covers both.
    EXPECT_EQ(wide->width(), 128);
    EXPECT_EQ(wide->height(), 64);
    EXPECT_EQ(renderer->context().ImageSize("Test/halves"), Vec2(200, 100));
}

// Each step is about 1.414 times the last, rounded up to a whole pixel: 16, 23, 32 and on to 128,
// 182. A wanted size takes the first step that is not smaller, so 17 gives 23, and 0 still gives
// 16.
TEST(TextureBuckets, HalfOctaveSteps) {
    struct Case {
        float wanted;
        int side;
    } cases[] = {{0, 16}, {10, 16}, {16, 16}, {17, 23}, {23, 23}, {24, 32}, {96, 128}, {129, 182}, {1024, 1024}};
    for (auto& c : cases) EXPECT_EQ(RasterSide(c.wanted), c.side) << c.wanted;
}

TEST_F(SpriteTest, MissingPictureWarnsOnceAndDrawsNothing) {
    LogCapture log;
    MakeSprite("lost", "Test/nothing_here", {0, 0}, {4, 4});
    MakeSprite("broken", "Test/broken", {1, 1}, {4, 4});
    MakeSprite("unsized", "Test/nosize", {-1, -1}, {4, 4});
    // Several frames give each missing picture the chance to warn again; the counts below allow
    // one warning each.
    engine->RunFrames(3);
    Image img = renderer->Capture();
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "Test/nothing_here"), 1);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "Test/broken"), 1);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "Test/nosize"), 1);
    // All three sprites cover the origin, so this one probe would catch any of them being drawn.
    EXPECT_TRUE(Near(ColorAt(img, {0, 0}), kBackground));
    EXPECT_TRUE(Near(ColorAt(img, {1, 1}), kBackground));
}

TEST_F(SpriteTest, DrawnOnlyWhileActiveAndEnabled) {
    SpriteRenderer* s = MakeSprite("square", "Test/red", {0, 0}, {2, 2});
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kRed));
    s->SetEnabled(false);
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kBackground));
    s->SetEnabled(true);
    s->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kBackground));
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kRed));
    engine::Destroy(s->gameObject());
    engine->Frame();
    EXPECT_EQ(renderer->drawableCount(), 0u);
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kBackground));
}

TEST(SpriteWithoutRenderer, IsPickedUpWhenTheRendererArrives) {
    resources::AddRoot(TestAssets());
    // This engine starts without a renderer, so the sprite is created, set up and run for a frame
    // before there is one to draw it.
    Engine e;
    GameObject* cam = CreateObject("cam");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = kBlack;
    auto* s = CreateObject("early")->AddComponent<SpriteRenderer>();
    s->SetSprite("Test/red");
    s->SetSize({2, 2});
    e.Frame();
    auto* r = e.AddSubsystem<Renderer>();
    EXPECT_EQ(r->drawableCount(), 1u);
    EXPECT_TRUE(Near(r->Capture().At(270, 480), kRed));
}

}  // namespace
