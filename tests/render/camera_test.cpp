/*
 * Checks how the camera maps points between world, screen and viewport, which camera counts as the
 * main one, and how a window's size becomes a view and an overlay canvas. The conversion tests
 * send each point one way and then back, so an error in either direction shows up. Most tests use
 * the fixture's camera and its 540 x 960 target, moving or resizing the camera before they
 * measure. The last two do without the fixture: one has an engine with no renderer, the other
 * calls the geometry functions with plain sizes.
 */
#include "platform/engine/render/camera.h"

#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

using CameraTest = RenderTest;

// The size is half the view's height in units, so size 10 shows 20 units and size 5 shows 10.
// World (1, -2) at size 10 lands on 270 + 48 = 318 and 480 - 96 = 384; screen y grows upwards.
TEST_F(CameraTest, WorldAndScreenPointsBothWays) {
    // 540 x 960 pixels show 11.25 x 20 units: 48 pixels per unit, (0, 0) at the centre.
    struct Case {
        Vec3 cameraPosition;
        float size;
        Vec2 world;
        Vec2 screen;
    } cases[] = {
        {{0, 0, -10}, 10, {0, 0}, {270, 480}},     {{0, 0, -10}, 10, {5.625f, 10}, {540, 960}},
        {{0, 0, -10}, 10, {-5.625f, -10}, {0, 0}}, {{0, 0, -10}, 10, {1, -2}, {318, 384}},
        {{2, 1, -10}, 10, {2, 1}, {270, 480}},     {{0, 0, -6}, 10, {1, 0}, {318, 480}},  // depth never zooms
        {{0, 0, -10}, 5, {1, 1}, {366, 576}},                                             // 96 pixels per unit
    };
    for (auto& c : cases) {
        cameraObject->transform().SetPosition(c.cameraPosition);
        camera->orthographicSize = c.size;
        Vec3 s = camera->WorldToScreenPoint({c.world, 0});
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, -c.cameraPosition.z, 1e-5f);  // in front of the camera
        // A screen z of 0 means no distance from the camera, so the point comes back on the
        // camera's own plane and not at the world z of 0 it started from. With no perspective, x
        // and y still match.
        Vec3 w = camera->ScreenToWorldPoint({c.screen, 0});
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, c.cameraPosition.z, 1e-5f);
    }
}

// The camera stands off the origin so that a conversion ignoring its position would fail. World
// (3, 4) is 5 units above the centre of a view 20 units high, which gives 0.5 + 5 / 20 = 0.75.
TEST_F(CameraTest, ViewportPointsRunFromZeroToOne) {
    cameraObject->transform().SetPosition({3, -1, -10});
    struct Case {
        Vec2 world, viewport;
    } cases[] = {
        {{3, -1}, {0.5f, 0.5f}}, {{3 + 5.625f, 9}, {1, 1}}, {{3 - 5.625f, -11}, {0, 0}}, {{3, 4}, {0.5f, 0.75f}}};
    for (auto& c : cases) {
        // The viewport z is the distance from the camera: 2 - (-10) = 12. Passing that 12 back
        // below must restore the world z of 2.
        Vec3 v = camera->WorldToViewportPoint({c.world, 2});
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, 12, 1e-5f);
        Vec3 w = camera->ViewportToWorldPoint({c.viewport, 12});
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, 2, 1e-5f);
    }
    Rect b = camera->WorldBounds();
    EXPECT_NEAR(b.x, 3 - 5.625f, 1e-5f);
    EXPECT_NEAR(b.height, 20, 1e-5f);
    EXPECT_NEAR(camera->aspect(), 0.5625f, 1e-6f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    EXPECT_EQ(Camera::main(), camera);
    auto* other = CreateObject("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);  // tagged "MainCamera"
    // With the tagged camera disabled, the untagged one takes over. Next its object is made
    // inactive while the component stays enabled, and that must rule it out as well.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraTest, BackgroundFillsTheView) {
    camera->backgroundColor = {1, 1, 0, 1};
    Image img = renderer->Capture();
    // Two opposite corners, the first and the last pixel of the 540 x 960 image, show that the
    // colour reaches the edges.
    EXPECT_TRUE(Near(img.At(0, 0), kYellow));
    EXPECT_TRUE(Near(img.At(539, 959), kYellow));
}

// No renderer is added here, yet the results still fit a 540 x 960 screen at 48 pixels per unit:
// 270 + 48 = 318 and 480 + 48 = 528.
TEST(CameraWithoutRenderer, UsesTheDefaultScreen) {
    Engine e;
    GameObject* o = CreateObject("cam");
    o->transform().SetPosition({0, 0, -10});
    auto* c = o->AddComponent<Camera>();
    Vec3 s = c->WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(s.x, 318, 1e-3f);
    EXPECT_NEAR(s.y, 528, 1e-3f);
}

TEST(ScreenGeometry, FillsPhonesAndTabletsAndBarsTheRest) {
    struct Case {
        int w, h;
        Rect viewport;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},      {1080, 1920, {0, 0, 1080, 1920}},
        {1080, 2340, {0, 0, 1080, 2340}},   // a 9:19.5 phone is filled whole
        {720, 1680, {0, 0, 720, 1680}},     // 9:21, the tallest shape filled
        {1080, 2600, {0, 40, 1080, 2520}},  // taller still: bars above and below, down to 9:21
        {900, 1200, {0, 0, 900, 1200}},     // a 3:4 tablet is filled whole
        {1000, 1000, {125, 0, 750, 1000}},  // wider: bars left and right, down to 3:4
        {1280, 720, {370, 0, 540, 720}},    // landscape: a 3:4 view in the middle
    };
    for (auto& c : cases) {
        // The bars share the leftover equally. For 1080 x 2600 the tallest view is 1080 * 21 / 9 =
        // 2520, leaving 80, so 40 on each side; for 1280 x 720 the widest is 720 * 3 / 4 = 540,
        // leaving 740, so 370.
        ScreenGeometry g = ScreenGeometry::Fit(c.w, c.h);
        EXPECT_EQ(g.viewport, c.viewport) << c.w << "x" << c.h << ": " << g.viewport.x << "," << g.viewport.y << " "
                                          << g.viewport.width << "x" << g.viewport.height;
    }
    // Overlay units over the view: 1920 high, as wide as the view's shape.
    ScreenGeometry g = ScreenGeometry::Fit(1000, 1000);
    // The view is 750 x 1000 with bars 125 wide, so the canvas is 1920 * 750 / 1000 = 1440 across.
    // Its right edge falls at 125 + 750 = 875, inside the window's 1000.
    Vec2 topRight = CanvasToScreenPoint(g, {1440, kCanvasHeight});
    EXPECT_NEAR(topRight.y, 1000, 1e-3f);
    EXPECT_NEAR(topRight.x, 875, 1e-3f);
    EXPECT_NEAR(ScreenToCanvasPoint(g, {500, 500}).x, 720, 1.0f);
    EXPECT_NEAR(ScreenToCanvasPoint(g, {500, 500}).y, 960, 1e-3f);
    // The reference shape is unchanged: 1080 x 1920 over a 9:16 view.
    ScreenGeometry ref = ScreenGeometry::Fit(540, 960);
    EXPECT_NEAR(CanvasToScreenPoint(ref, {kCanvasWidth, kCanvasHeight}).x, 540, 1e-3f);
}

}  // namespace
