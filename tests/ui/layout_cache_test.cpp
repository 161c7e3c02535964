// A frame in which nothing changed leaves the layout and the buttons' looks as
// they were without working them out again; these cases change one thing
// after a frame and check that the next frame shows it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/render/screen.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/node_parts.h"
#include "platform/tween/tween.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A panel with a child stretched over it with 10 units of margin, and a
// second panel beside it; one frame has laid them out.
class LaidOut : public UiFixture {
public:
    LaidOut() {
        panel = Element("Panel", {100, 100, 400, 300});
        other = Element("Other", {600, 1000, 200, 200});
        child = CreateElement("Child", panel);
        RectTransform& rt = RectOf(*child);
        rt.FillParent();
        rt.SetSizeDelta({-20, -20});
        engine.Frame();
    }
    RectTransform& Rt(GameObject* obj) { return RectOf(*obj); }

    GameObject* panel;
    GameObject* other;
    GameObject* child;
};

// Each case changes something after the first frame and names where the
// child lies on the canvas after the next.
struct LayoutChange {
    const char* what;
    std::function<void(LaidOut&)> change;
    Rect child;
};
void PrintTo(const LayoutChange& c, std::ostream* os) { *os << c.what; }

class AfterAFrame : public LaidOut, public ::testing::WithParamInterface<LayoutChange> {};

TEST_P(AfterAFrame, TheNextFrameLaysOutTheChange) {
    ExpectRect(Rt(child).canvasRect(), {110, 110, 380, 280});
    GetParam().change(*this);
    engine.Frame();
    ExpectRect(Rt(child).canvasRect(), GetParam().child);
    // And it stays there while nothing else changes.
    engine.Frame();
    ExpectRect(Rt(child).canvasRect(), GetParam().child);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterAFrame,
    ::testing::Values(
        LayoutChange{"nothing_changed", [](LaidOut&) {}, {110, 110, 380, 280}},
        LayoutChange{"parent_size_written_directly",
                     [](LaidOut& fx) {
                         fx.Rt(fx.panel).EditFields([](RectTransform::Fields& f) { f.sizeDelta = {600, 300}; });
                     },
                     {110, 110, 580, 280}},
        LayoutChange{"own_field_written_directly",
                     [](LaidOut& fx) {
                         fx.Rt(fx.child).EditFields([](RectTransform::Fields& f) { f.anchoredPosition = {5, -5}; });
                     },
                     {115, 105, 380, 280}},
        LayoutChange{"parent_transform_moved",
                     [](LaidOut& fx) {
                         fx.panel->transform().SetLocalPosition({300, 500, 0});
                     },
                     {310, 510, 380, 280}},
        LayoutChange{"parent_resized_while_inactive",
                     [](LaidOut& fx) {
                         // Inactive elements are laid out all the same.
                         fx.panel->SetActive(false);
                         fx.engine.Frame();
                         fx.Rt(fx.panel).EditFields([](RectTransform::Fields& f) { f.sizeDelta = {600, 300}; });
                         fx.engine.Frame();
                         fx.panel->SetActive(true);
                     },
                     {110, 110, 580, 280}},
        LayoutChange{"taken_off_the_canvas_changed_and_brought_back",
                     [](LaidOut& fx) {
                         // Changed while on no canvas, it is not laid out until
                         // it comes back, though nothing listed changed.
                         fx.child->transform().SetParent(nullptr, false);
                         fx.engine.Frame();
                         fx.Rt(fx.child).EditFields([](RectTransform::Fields& f) { f.sizeDelta = {-40, -40}; });
                         fx.engine.Frame();
                         fx.child->transform().SetParent(&fx.panel->transform(), false);
                     },
                     {120, 120, 360, 260}},
        LayoutChange{"moved_to_another_parent",
                     [](LaidOut& fx) { fx.child->transform().SetParent(&fx.other->transform(), false); },
                     {610, 1010, 180, 180}},
        LayoutChange{"parent_destroyed_and_a_plain_object_put_in_its_place",
                     [](LaidOut& fx) {
                         // The canvas keeps its number of children and no
                         // rectangle is made: the child, now under an object
                         // without one, hangs on nothing.
                         GameObject* old = fx.panel;
                         fx.child->transform().SetParent(nullptr, false);
                         fx.engine.scene().DestroyImmediate(old);
                         fx.panel = fx.engine.scene().CreateObject("Holder", fx.canvas->gameObject());
                         fx.panel->transform().SetSiblingIndex(0);
                         fx.child->transform().SetParent(&fx.panel->transform(), false);
                     },
                     {-10, -10, 20, 20}},
        LayoutChange{"parent_taken_off_the_canvas_and_a_plain_object_put_in_its_place",
                     [](LaidOut& fx) {
                         // The canvas keeps its number of children and nothing
                         // is destroyed or made: the panel, on no canvas now,
                         // is laid out by none, its new size waits.
                         fx.panel->transform().SetParent(nullptr, false);
                         fx.engine.scene().CreateObject("Holder", fx.canvas->gameObject());
                         fx.Rt(fx.panel).EditFields([](RectTransform::Fields& f) { f.sizeDelta = {600, 300}; });
                     },
                     {110, 110, 380, 280}},
        LayoutChange{"rectangle_taken_away_from_the_parent",
                     [](LaidOut& fx) {
                         // Hanging on nothing, the child's stretch spans no
                         // space: only its margins are left, turned inside out.
                         fx.engine.scene().DestroyImmediate(fx.panel->GetComponent<RectTransform>());
                         fx.panel->transform().SetLocalPosition({0, 0, 0});
                     },
                     {-10, -10, 20, 20}}));

// A tween moves the element every frame: each frame's layout takes the new
// place in, as it does for any code that moves the Transform, and a later
// change of its parent keeps it there.
TEST_F(LaidOut, ATweenedElementIsFollowedEveryFrame) {
    tween::LocalMove(child, {250, 150, 0}, 0.2f);
    for (int i = 0; i < 20; ++i) {
        engine.Frame();
        Vec3 at = child->transform().localPosition();
        // The child's pivot hangs on the centre of the panel, (200, 150).
        EXPECT_FLOAT_EQ(Rt(child).anchoredPosition().x, at.x - 200) << "frame " << i;
        EXPECT_FLOAT_EQ(Rt(child).anchoredPosition().y, at.y - 150) << "frame " << i;
    }
    ASSERT_EQ(child->transform().localPosition(), Vec3(250, 150, 0));
    Rt(panel).EditFields([](RectTransform::Fields& f) { f.sizeDelta = {600, 300}; });
    engine.Frame();
    ExpectRect(Rt(child).canvasRect(), {160, 110, 580, 280});
}

// An object that had no rectangle gets one: what hangs below it follows it
// from the next frame on, though no object came or went.
TEST_F(LaidOut, ARectangleAddedAboveIsHungOn) {
    GameObject* plain = engine.scene().CreateObject("Plain", canvas->gameObject());
    GameObject* inner = CreateElement("Inner", plain);
    RectOf(*inner).FillParent();
    engine.Frame();
    ExpectRect(RectOf(*inner).rect(), {0, 0, 0, 0});

    // Made before that frame, attached after it, as the template loader does.
    auto made = std::make_shared<RectTransform>();
    engine.Frame();
    plain->AttachComponent(made);
    made->EditFields([](RectTransform::Fields& f) { f.sizeDelta = {300, 200}; });
    engine.Frame();
    ExpectRect(RectOf(*inner).canvasRect(), {390, 860, 300, 200});
}

// The canvas's size follows its scaler's settings, written directly, and a
// scaler added or taken away.
TEST_F(UiFixture, TheCanvasFollowsItsScaler) {
    GameObject* full = CreateElement("Full", canvas->gameObject());
    RectOf(*full).FillParent();
    canvas->SetScreenSize({540, 960});
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), Vec2(540, 960));

    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), Vec2(1080, 1920));

    scaler->referenceResolution = {270, 480};
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), Vec2(270, 480));

    scaler->SetEnabled(false);
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), Vec2(540, 960));

    scaler->SetEnabled(true);
    engine.Frame();
    engine.scene().DestroyImmediate(scaler);
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), Vec2(540, 960));

    // The screen it covers changes without the canvas being told: the next frame fits it.
    canvas->SetScreenSize({1080, 1920});
    engine.Frame();
    canvas->ClearScreenSize();
    engine.Frame();
    EXPECT_EQ(RectOf(*full).size(), RectSize(CurrentScreen().viewport));
    EXPECT_EQ(RectOf(*full).size(), Vec2(540, 960));
}

TEST(ScreenGeometry, AnotherScreenIsFittedAfresh) {
    // The last fit is kept: a different size must not be given the kept one.
    EXPECT_EQ(ScreenGeometry::Fit(540, 960).viewport, Rect(0, 0, 540, 960));
    EXPECT_EQ(ScreenGeometry::Fit(1000, 1000).viewport, Rect(125, 0, 750, 1000));
    EXPECT_EQ(ScreenGeometry::Fit(1000, 1000).viewport, Rect(125, 0, 750, 1000));
    EXPECT_EQ(ScreenGeometry::Fit(1000, 1200).viewport, Rect(50, 0, 900, 1200));
    EXPECT_EQ(ScreenGeometry::Fit(540, 960).viewport, Rect(0, 0, 540, 960));
}

// A button inside two nested groups, and a third group elsewhere.
class GroupedButton : public UiFixture {
public:
    GroupedButton() {
        outer = Element("Outer", {0, 0, 1080, 1920});
        inner = Element("Inner", {100, 100, 800, 800}, outer);
        elsewhere = Element("Elsewhere", {0, 1000, 500, 500});
        outerGroup = outer->AddComponent<CanvasGroup>();
        innerGroup = inner->AddComponent<CanvasGroup>();
        otherGroup = elsewhere->AddComponent<CanvasGroup>();
        otherGroup->SetInteractable(false);
        button = ButtonAt("Button", {200, 200, 300, 100}, inner);
        engine.Frame();
    }
    Color Tint() const { return button->GetComponent<Image>()->stateTint(); }

    GameObject *outer, *inner, *elsewhere;
    CanvasGroup *outerGroup, *innerGroup, *otherGroup;
    Button* button;
};

struct GroupChange {
    const char* what;
    std::function<void(GroupedButton&)> change;
    bool interactable;
};
void PrintTo(const GroupChange& c, std::ostream* os) { *os << c.what; }

class AGroupChanges : public GroupedButton, public ::testing::WithParamInterface<GroupChange> {};

TEST_P(AGroupChanges, TheButtonLooksItInTheNextFrame) {
    ASSERT_TRUE(button->IsInteractable());
    EXPECT_EQ(Tint(), button->normalColor);
    GetParam().change(*this);
    engine.Frame();
    EXPECT_EQ(button->IsInteractable(), GetParam().interactable);
    EXPECT_EQ(Tint(), GetParam().interactable ? button->normalColor : button->disabledColor);
    // A press is refused exactly when the look says so.
    events->PointerDown(0, Screen({350, 250}));
    EXPECT_EQ(button->isPressed(), GetParam().interactable);
    events->PointerUp(0, Screen({350, 250}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AGroupChanges,
    ::testing::Values(
        GroupChange{"nothing_changed", [](GroupedButton&) {}, true},
        GroupChange{"outer_group_off", [](GroupedButton& fx) { fx.outerGroup->SetInteractable(false); }, false},
        GroupChange{"inner_group_off", [](GroupedButton& fx) { fx.innerGroup->SetInteractable(false); }, false},
        GroupChange{"outer_off_but_inner_ignores_it",
                    [](GroupedButton& fx) {
                        fx.outerGroup->SetInteractable(false);
                        fx.innerGroup->SetIgnoreParentGroups(true);
                    },
                    true},
        GroupChange{"a_disabled_group_that_is_off_enabled",
                    [](GroupedButton& fx) {
                        // Disabled groups count for nothing, until enabled.
                        fx.outerGroup->SetInteractable(false);
                        fx.outerGroup->SetEnabled(false);
                        fx.engine.Frame();
                        EXPECT_TRUE(fx.button->IsInteractable());
                        fx.outerGroup->SetEnabled(true);
                    },
                    false},
        GroupChange{"a_group_that_is_off_added_above",
                    [](GroupedButton& fx) { fx.outer->AddComponent<CanvasGroup>()->SetInteractable(false); }, false},
        GroupChange{"moved_under_a_group_that_is_off",
                    [](GroupedButton& fx) { fx.button->transform().SetParent(&fx.elsewhere->transform()); }, false},
        GroupChange{"its_parent_moved_under_a_group_that_is_off",
                    [](GroupedButton& fx) { fx.inner->transform().SetParent(&fx.elsewhere->transform()); }, false},
        GroupChange{"the_group_that_was_off_destroyed",
                    [](GroupedButton& fx) {
                        fx.innerGroup->SetInteractable(false);
                        fx.engine.Frame();
                        EXPECT_FALSE(fx.button->IsInteractable());
                        fx.engine.scene().DestroyImmediate(fx.innerGroup);
                    },
                    true},
        GroupChange{"a_group_that_is_off_disabled_while_its_object_was_inactive",
                    [](GroupedButton& fx) {
                        // Nothing is told of a component enabled or disabled on an
                        // inactive object: the button asks afresh once active again.
                        fx.outerGroup->SetInteractable(false);
                        fx.engine.Frame();
                        EXPECT_FALSE(fx.button->IsInteractable());
                        fx.outer->SetActive(false);
                        fx.outerGroup->SetEnabled(false);
                        fx.engine.Frame();
                        fx.outer->SetActive(true);
                    },
                    true},
        GroupChange{"a_group_that_is_off_enabled_while_its_object_was_inactive",
                    [](GroupedButton& fx) {
                        fx.outerGroup->SetInteractable(false);
                        fx.outerGroup->SetEnabled(false);
                        fx.engine.Frame();
                        EXPECT_TRUE(fx.button->IsInteractable());
                        fx.outer->SetActive(false);
                        fx.outerGroup->SetEnabled(true);
                        fx.engine.Frame();
                        fx.outer->SetActive(true);
                    },
                    false},
        GroupChange{"the_buttons_own_flag_written_directly", [](GroupedButton& fx) { fx.button->interactable = false; },
                    false},
        GroupChange{"another_group_changed", [](GroupedButton& fx) { fx.otherGroup->SetInteractable(true); }, true}));

// Many kinds of component, some drawn, some taking presses: more than the
// casts remember, so the kinds met earlier are forgotten and found again.
template <int N>
class Plain : public Component {};
template <int N>
class Drawn : public Graphic {
public:
    void DrawGraphic(RenderContext&, const GraphicDraw&) override {}
};
template <int N>
class Pressable : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override {}
};

template <int... N>
std::vector<Component*> MakeKinds(GameObject& obj, std::integer_sequence<int, N...>) {
    std::vector<Component*> out;
    ((out.push_back(obj.AddComponent<Plain<N>>()), out.push_back(obj.AddComponent<Drawn<N>>()),
      out.push_back(obj.AddComponent<Pressable<N>>())),
     ...);
    return out;
}

TEST_F(UiFixture, RememberedCastsAgreeWithTheCast) {
    GameObject* obj = engine.scene().CreateObject("Kinds");
    std::vector<Component*> kinds = MakeKinds(*obj, std::make_integer_sequence<int, 12>{});
    for (int round = 0; round < 3; ++round) {
        for (Component* c : kinds) {
            EXPECT_EQ(GameObject::ComponentAs<Graphic>(c), dynamic_cast<Graphic*>(c));
            EXPECT_EQ(GameObject::ComponentAs<IPointerDownHandler>(c), dynamic_cast<IPointerDownHandler*>(c));
        }
    }
    EXPECT_EQ(GameObject::ComponentAs<Graphic>(nullptr), nullptr);
}

}  // namespace
}  // namespace ui_test
