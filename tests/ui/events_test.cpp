/*
 * Checks which element receives a pointer press and when that press becomes a click. Places are
 * given in canvas units; Tap and Screen carry them to the event system, and the fixture's clicks
 * list collects the names of the buttons clicked. The cases vary what decides who is hit: sibling
 * order, component state, groups, canvas order and masks. The last group adds Recorder components,
 * which write the events they hear to a shared log, so the exact sequence can be compared as well.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

// Two overlapping buttons: "Lower" first, "Upper" (the later sibling, drawn
// above) covering its right half.
class TwoButtons : public UiFixture {
public:
    TwoButtons() {
        lower = ButtonAt("Lower", {100, 100, 400, 200});
        upper = ButtonAt("Upper", {300, 100, 400, 200});
    }
    // Lower spans x 100 to 500 and Upper x 300 to 700, both y 100 to 300. So x 200 is on Lower
    // alone, 400 is on both and 650 is on Upper alone.
    static constexpr Vec2 kLowerOnly{200, 200};
    static constexpr Vec2 kOverlap{400, 200};
    static constexpr Vec2 kUpperOnly{650, 200};
    Button* lower;
    Button* upper;
};

TEST_F(TwoButtons, TheTopmostButtonTakesTheClick) {
    struct Case {
        Vec2 at;
        Log clicks;
    };
    // The last case, {900, 900}, lies on neither button and expects no click at all.
    for (const Case& c :
         {Case{kLowerOnly, {"Lower"}}, Case{kOverlap, {"Upper"}}, Case{kUpperOnly, {"Upper"}}, Case{{900, 900}, {}}}) {
        // Clicks add up over taps, so each case starts from an empty list.
        clicks.clear();
        Tap(c.at);
        EXPECT_EQ(clicks, c.clicks) << "tap at " << c.at.x << ", " << c.at.y;
    }
}

TEST_F(TwoButtons, SiblingOrderDecidesWhichIsOnTop) {
    // Index 0 puts Upper before Lower, which makes Lower the later sibling and so the one on top.
    upper->transform().SetSiblingIndex(0);
    Tap(kOverlap);
    EXPECT_EQ(clicks, Log{"Lower"});
}

TEST_F(TwoButtons, AClickNeedsTheReleaseOverTheSameButton) {
    events->PointerDown(0, Screen(kOverlap));
    EXPECT_TRUE(upper->isPressed());
    EXPECT_FALSE(lower->isPressed());
    // The release is off both buttons: it ends the pressed state but gives no click.
    events->PointerUp(0, Screen({900, 900}));
    EXPECT_FALSE(upper->isPressed());
    EXPECT_TRUE(clicks.empty());

    // Pressed on one, released on the other: neither clicks.
    events->PointerDown(0, Screen(kUpperOnly));
    // Pressed at x 650 on Upper, released at x 200 on Lower.
    events->PointerUp(0, Screen(kLowerOnly));
    EXPECT_TRUE(clicks.empty());
}

// Each case changes what lies over the overlap and names who gets the tap there.
struct CoverCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    std::function<void(TwoButtons&)> change;
    Log clicks;
};
// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.what; }

class WhatCoversTheLowerButton : public TwoButtons, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(WhatCoversTheLowerButton, DecidesWhoTakesTheTap) {
    GetParam().change(*this);
    Tap(kOverlap);
    EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatCoversTheLowerButton,
    ::testing::Values(
        CoverCase{"nothing_changed", [](TwoButtons&) {}, {"Upper"}},
        CoverCase{"upper_inactive", [](TwoButtons& two) { two.upper->gameObject()->SetActive(false); }, {"Lower"}},
        CoverCase{"upper_image_no_hit_target",
                  [](TwoButtons& two) { two.upper->GetComponent<Image>()->raycastTarget = false; },
                  {"Lower"}},
        CoverCase{"upper_image_disabled",
                  [](TwoButtons& two) { two.upper->GetComponent<Image>()->SetEnabled(false); },
                  {"Lower"}},
        CoverCase{"upper_group_lets_rays_through",
                  [](TwoButtons& two) { two.upper->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                  {"Lower"}},
        // Not interactable: still on top, so it hides the lower one, but does nothing.
        CoverCase{"upper_group_not_interactable",
                  [](TwoButtons& two) { two.upper->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); },
                  {}},
        CoverCase{"upper_not_interactable", [](TwoButtons& two) { two.upper->SetInteractable(false); }, {}},
        // A fully transparent image is still hit.
        CoverCase{"upper_invisible",
                  [](TwoButtons& two) {
                      // Only the alpha is zero; raycastTarget is left as it was.
                      two.upper->GetComponent<Image>()->SetColor({1, 1, 1, 0});
                  },
                  {"Upper"}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(UiFixture, AGroupThatLetsRaysThroughCoversItsWholeSubtree) {
    Button* below = ButtonAt("Below", {0, 0, 1080, 1920});
    GameObject* popup = Element("Popup", {200, 600, 680, 700});
    auto* group = popup->AddComponent<CanvasGroup>();
    ButtonAt("Close", {700, 1200, 100, 100}, popup);
    // Close was made first, so without this move the Panel would be the later sibling and would
    // cover it.
    ImageAt("Panel", {200, 600, 680, 700}, popup)->transform().SetSiblingIndex(0);

    group->blocksRaycasts = false;
    // The first point is on Close and Panel, the second on Panel alone. Both must fall through to
    // Below, since the group stands above the two of them.
    Tap({750, 1250});
    Tap({400, 800});
    EXPECT_EQ(clicks, (Log{"Below", "Below"}));

    // A nested group that ignores its parents blocks again.
    clicks.clear();
    auto* inner = RectOf(*popup).transform().Find("Close")->gameObject()->AddComponent<CanvasGroup>();
    // Without this the popup's blocksRaycasts = false would still reach Close through its parent.
    inner->SetIgnoreParentGroups(true);
    Tap({750, 1250});
    EXPECT_EQ(clicks, Log{"Close"});
    (void)below;
}

TEST_F(UiFixture, AHigherCanvasIsAboveALowerOne) {
    GameObject* overlayObj = engine.scene().CreateObject("Overlay");
    auto* overlay = overlayObj->AddComponent<Canvas>();
    overlay->SetScreenSize({1080, 1920});
    ButtonAt("OnOverlay", {0, 0, 540, 1920}, overlayObj);
    // Made after OnOverlay and covering it whole, yet it must lose the first tap: the canvas
    // decides before the order of creation does.
    ButtonAt("OnMain", {0, 0, 1080, 1920});
    Tap({100, 100});
    EXPECT_EQ(clicks, Log{"OnOverlay"});

    clicks.clear();
    overlay->order = -1;
    Tap({100, 100});
    EXPECT_EQ(clicks, Log{"OnMain"});
}

TEST_F(UiFixture, AMaskClipsHitsToItsRectangle) {
    GameObject* viewport = Element("Viewport", {0, 500, 1080, 500});
    viewport->AddComponent<RectMask>();
    ButtonAt("Row", {0, 900, 1080, 300}, viewport);  // half of it sticks out at the top
    // Row spans y 900 to 1200 and the viewport y 500 to 1000. A tap at 950 is inside both; one at
    // 1100 is on Row but outside the mask, so a single click is expected.
    Tap({500, 950});
    Tap({500, 1100});
    EXPECT_EQ(clicks, Log{"Row"});
}

// The play screen: a pad covering the screen under the buttons catches every
// press the buttons do not take.
class FullScreenPad : public UiFixture {
protected:
    // The pad is made first, so the buttons, being later siblings, lie above it.
    FullScreenPad() {
        Image* padImage = ImageAt("Pad", {0, 0, 1080, 1920});
        padImage->SetColor({1, 1, 1, 0});
        pad = padImage->gameObject()->AddComponent<Recorder>();
        pad->log = &log;
        ButtonAt("Hint", {880, 1720, 200, 200});
        Button* back = ButtonAt("Back", {0, 1720, 200, 200});
        // Back writes to the same log as the pad, so one list shows which of the two heard what.
        // Hint has no Recorder and shows up only in clicks.
        back->gameObject()->AddComponent<Recorder>()->log = &log;
    }
    Recorder* pad;
};

TEST_F(FullScreenPad, TakesWhatTheButtonsLeave) {
    Vec2 a = Screen({540, 800});
    events->PointerDown(0, a);
    events->PointerMove(0, a + Vec2{3, 0});  // below any drag threshold: heard all the same
    events->PointerMove(0, a + Vec2{3, -200});
    events->PointerUp(0, a + Vec2{3, -200});
    // The first move gives both begin and drag, the second only drag. The click still comes after
    // dragging, because the release is over the pad too.
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:up", "Pad:click", "Pad:end"}));
    // Stops the test here if the count is wrong, so that index 1 below exists.
    ASSERT_EQ(pad->dragPositions.size(), 2u);
    EXPECT_EQ(pad->dragPositions[1], a + Vec2(3, -200));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FullScreenPad, NeverHearsWhatAButtonTakes) {
    Tap({980, 1820});
    Vec2 back = Screen({100, 1820});
    events->PointerDown(0, back);
    events->PointerMove(0, back + Vec2{0, -300});  // dragged off onto the pad: no click, the pad hears nothing
    events->PointerUp(0, back + Vec2{0, -300});
    EXPECT_EQ(clicks, Log{"Hint"});
    // Back keeps getting the drag after the finger has left it, and there is no click because the
    // release is elsewhere.
    EXPECT_EQ(log, (Log{"Back:down", "Back:begin", "Back:drag", "Back:up", "Back:end"}));
}

TEST_F(FullScreenPad, KeepsEachFingerApart) {
    events->PointerDown(0, Screen({540, 800}));
    // Finger 1 taps Hint while finger 0 still holds the pad; neither may disturb the other's
    // press.
    events->PointerDown(1, Screen({980, 1820}));
    events->PointerUp(1, Screen({980, 1820}));
    events->PointerMove(0, Screen({540, 700}));
    // A cancel ends the press and the drag like a release, but without a click.
    events->PointerCancel(0);
    EXPECT_EQ(clicks, Log{"Hint"});
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag", "Pad:up", "Pad:end"}));
    EXPECT_EQ(events->pressedPointer(0), nullptr);
}

}  // namespace
}  // namespace ui_test
