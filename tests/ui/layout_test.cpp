/*
 * Works out where anchors, pivot, anchored position and size delta put a rectangle on a 1080 x
 * 1920 canvas, and how a scaler fits that canvas to other screens. Two tables hold cases with
 * expected numbers; the single tests cover nesting, moves made through the Transform and resizing.
 * Each test gets a fresh engine and canvas from UiFixture, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ui_test {
namespace {

struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on the 1080 x 1920 canvas
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
// LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class AnchorLayout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AnchorLayout, PlacesTheRectangleOnTheCanvas) {
    const LayoutCase& c = GetParam();
    GameObject* obj = CreateElement("e", canvas->gameObject());
    RectTransform& rt = RectOf(*obj);
    rt.EditFields([&](RectTransform::Fields& f) {
        // The list is positional: both anchors, pivot, position, then size delta.
        f = {c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta};
    });
    canvas->UpdateLayout();

    ExpectRect(rt.canvasRect(), c.expected);
    // The Transform holds the pivot, so the world chain agrees with the layout.
    Vec2 pivotOnCanvas = RectMin(c.expected) + Vec2{c.expected.width * c.pivot.x, c.expected.height * c.pivot.y};
    EXPECT_NEAR(obj->transform().localPosition().x, pivotOnCanvas.x, 1e-3f);
    EXPECT_NEAR(obj->transform().localPosition().y, pivotOnCanvas.y, 1e-3f);
}

// The size is the anchor span plus the size delta; the pivot sits at its own fraction of the span,
// moved by the anchored position. Stretched with pivot {0, 1}: height 1920 - 60 = 1860, pivot at y
// = 1920 - 5 = 1915, so the lower edge is at 1915 - 1860 = 55.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        LayoutCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        LayoutCase{"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-40, 300}, {200, 100}, {400, 1210, 200, 100}},
        LayoutCase{"lower left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        LayoutCase{"upper right, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        LayoutCase{
            "upper right, pivot centred", {1, 1}, {1, 1}, {.5f, .5f}, {-60, -45}, {100, 50}, {970, 1850, 100, 50}},
        LayoutCase{"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -60}, {20, 30, 1040, 1860}},
        LayoutCase{
            "stretched, off-centre pivot moves it", {0, 0}, {1, 1}, {0, 1}, {15, -5}, {-40, -60}, {15, 55, 1040, 1860}},
        LayoutCase{"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -100}, {0, 275}, {0, 1545, 1080, 275}},
        LayoutCase{"lower half", {0, 0}, {1, .5f}, {0, 0}, {5, 5}, {0, 0}, {5, 5, 1080, 960}}),
    [](const auto& p) {
        std::string s = p.param.what;
        // GoogleTest takes only letters, digits and underscores in a test name, and no duplicates:
        // "centred, moved" becomes "centred__moved".
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(UiFixture, ChildrenHangOnTheirParentsRectangle) {
    GameObject* panel = Element("panel", {440, 910, 200, 100});
    GameObject* corner = CreateElement("corner", panel);
    RectTransform& rt = RectOf(*corner);
    // Anchors and pivot share the panel's lower right corner, (640, 910), so a child 50 wide runs
    // from 590 to 640.
    rt.SetAnchors({1, 0}, {1, 0});
    rt.SetPivot({1, 0});
    rt.SetSizeDelta({50, 50});
    ExpectRect(rt.canvasRect(), {590, 910, 50, 50});

    // Resizing the parent carries the child along at once.
    RectOf(*panel).SetSizeDelta({300, 100});
    // The panel's pivot is its lower left corner, so its right edge moves to 440 + 300 = 740 and
    // the child starts at 690. No UpdateLayout() comes before this read.
    ExpectRect(rt.canvasRect(), {690, 910, 50, 50});

    // The transform chain nests: a parent scaled about its pivot (its lower left corner) scales the child.
    panel->transform().SetLocalScale({2, 2, 1});
    // The child starts 250 units from the panel's pivot; doubled, that is 440 + 500 = 940.
    ExpectRect(rt.canvasRect(), {940, 910, 100, 100});
}

TEST_F(UiFixture, MovingTheTransformMovesTheElement) {
    GameObject* obj = Element("e", {100, 100, 50, 50});
    RectTransform& rt = RectOf(*obj);
    // Anchors and pivot are all {0, 0}, so local and anchored position are the same numbers here.
    obj->transform().SetLocalPosition({400, 300, 0});
    canvas->UpdateLayout();
    EXPECT_EQ(rt.anchoredPosition(), Vec2(400, 300));
    ExpectRect(rt.canvasRect(), {400, 300, 50, 50});
    // A field written by code wins over the last adopted position.
    rt.EditFields([](RectTransform::Fields& f) { f.anchoredPosition = {10, 10}; });
    canvas->UpdateLayout();
    ExpectRect(rt.canvasRect(), {10, 10, 50, 50});
}

TEST_F(UiFixture, SetSizeKeepsTheAnchors) {
    GameObject* obj = CreateElement("e", canvas->gameObject());
    RectTransform& rt = RectOf(*obj);
    rt.SetAnchors({0, 0}, {0.5f, 1});
    rt.SetSize({300, 1000});
    // SetSize takes the final size and stores its difference from the anchor span of 540 x 1920,
    // here -240 and -920.
    EXPECT_EQ(rt.sizeDelta(), Vec2(300 - 540, 1000 - 1920));
    EXPECT_EQ(rt.size(), Vec2(300, 1000));
}

struct ScalerCase {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvasSize;
};
void PrintTo(const ScalerCase& c, std::ostream* os) { *os << c.screen.x << "x" << c.screen.y << " match " << c.match; }

class Scaler : public UiFixture, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(Scaler, FitsTheReferenceToTheScreen) {
    const ScalerCase& c = GetParam();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    // A panel covering the canvas follows it to every size.
    GameObject* full = CreateElement("full", canvas->gameObject());
    RectOf(*full).FillParent();
    canvas->SetScreenSize(c.screen);

    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.05f);
    ExpectRect(RectOf(*full).canvasRect(), {0, 0, canvas->size().x, canvas->size().y});
    // The screen's corners land on the canvas's corners.
    EXPECT_EQ(canvas->ScreenToCanvas({0, 0}), Vec2(0, 0));
    Vec2 topRight = canvas->ScreenToCanvas(c.screen);
    EXPECT_NEAR(topRight.x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(topRight.y, c.canvasSize.y, 0.05f);
}

// The scale is the width ratio to the power 1 - match times the height ratio to the power match.
// The tablet has 1536 / 1080 = 1.4222 and 2048 / 1920 = 1.0667; the root of their product is about
// 1.2317. At 1440 x 2560 both ratios are 4 / 3, so match changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Scaler,
                         ::testing::Values(ScalerCase{{1080, 1920}, 0, 1, {1080, 1920}},
                                           ScalerCase{{540, 960}, 0, 0.5f, {1080, 1920}},
                                           ScalerCase{{540, 960}, 1, 0.5f, {1080, 1920}},
                                           ScalerCase{{1440, 2560}, 0.3f, 4.0f / 3, {1080, 1920}},
                                           // 9 : 19.5, width matched: the canvas grows taller.
                                           ScalerCase{{1080, 2340}, 0, 1, {1080, 2340}},
                                           // The same screen, height matched: narrower.
                                           ScalerCase{{1080, 2340}, 1, 1.21875f, {886.154f, 1920}},
                                           // 3 : 4 tablet halfway: the geometric mean of both fits.
                                           ScalerCase{{1536, 2048}, 0.5f, 1.231694f, {1247.06f, 1662.75f}}));

TEST_F(UiFixture, WithoutAScalerOneUnitIsOnePixel) {
    canvas->SetScreenSize({720, 1280});
    EXPECT_EQ(canvas->scaleFactor(), 1);
    EXPECT_EQ(canvas->size(), Vec2(720, 1280));
}

}  // namespace
}  // namespace ui_test
