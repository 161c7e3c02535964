// Skeletons drawn by the real renderer into its headless target, checked by
// the pixels. Without a camera the view is 20 world units high centred on
// the origin: 48 pixels a unit on the 540 x 960 target.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "skeleton/skeleton_files.h"

using engine::Color;
using skeleton::SkeletonAnimation;

namespace {

// A green 4 x 4 card on the root; in front of it a 2 x 2 card, red on its
// left half and blue on its right, on a bone 2 units to the right. They
// overlap between x 1 and 2, where the red half shows.
constexpr const char* kCardsJson = R"({
  "name": "cards",
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 2}],
  "slots": [
    {"name": "back", "bone": "root", "attachment": "green"},
    {"name": "front", "bone": "arm", "attachment": "split"}
  ],
  "attachments": {
    "back": {"green": {"image": "Pieces/green", "width": 4, "height": 4}},
    "front": {"split": {"image": "Pieces/split", "width": 2, "height": 2}}
  },
  "animations": {"swap": {"drawOrder": [{"time": 0, "order": ["front", "back"]}]}}
})";

constexpr const char* kGreenSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#00ff00"/></svg>)";
constexpr const char* kSplitSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                  R"(<rect width="8" height="16" fill="#ff0000"/>)"
                                  R"(<rect x="8" width="8" height="16" fill="#0000ff"/></svg>)";

}  // namespace

class SkeletonDrawing : public SkeletonFiles {
protected:
    void SetUp() override {
        SkeletonFiles::SetUp();
        Write("Skeletons/cards", kCardsJson);
        WriteFile("Pieces/green.svg", kGreenSvg);
        WriteFile("Pieces/split.svg", kSplitSvg);
        renderer_ = engine_.AddSubsystem<engine::Renderer>();
    }
    SkeletonAnimation* Spawn(int sorting = 0, Color tint = Color::White()) {
        auto* o = engine::CreateObject("cards");
        o->SetActive(false);
        auto* s = o->AddComponent<SkeletonAnimation>();
        s->skeletonData = "Skeletons/cards";
        s->sorting = sorting;
        s->tint = tint;
        o->SetActive(true);
        return s;
    }
    // The colour drawn at a world point.
    Color At(const engine::Image& img, float x, float y) {
        return img.At(static_cast<int>(270 + 48 * x), static_cast<int>(480 - 48 * y));
    }
    static void ExpectColor(Color actual, Color expected, const char* where) {
        EXPECT_NEAR(actual.r, expected.r, 0.02f) << where;
        EXPECT_NEAR(actual.g, expected.g, 0.02f) << where;
        EXPECT_NEAR(actual.b, expected.b, 0.02f) << where;
    }

    engine::Engine engine_;
    engine::Renderer* renderer_ = nullptr;
};

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kBlack{0, 0, 0};

TEST_F(SkeletonDrawing, DrawsItsAttachmentsUprightInDrawOrder) {
    auto* s = Spawn();
    engine_.RunFrames(1);
    auto img = renderer_->Capture();
    ASSERT_FALSE(img.empty());
    ExpectColor(At(img, -1, 0), kGreen, "the back card");
    ExpectColor(At(img, 1.5f, 0.5f), kRed, "the front card's left half, over the back card");
    ExpectColor(At(img, 2.5f, -0.5f), kBlue, "the front card's right half");
    ExpectColor(At(img, 4, 0), kBlack, "beside both");
    ExpectColor(At(img, 0, 2.5f), kBlack, "above both");

    // An animation's draw order puts the back card in front.
    s->state().SetAnimation(0, "swap", false);
    img = renderer_->Capture();  // shown by the next drawing, before any update
    ExpectColor(At(img, 1.5f, 0.5f), kGreen, "the back card, now in front");
    ExpectColor(At(img, 2.5f, 0), kBlue, "the front card's part beyond the back card");
}

TEST_F(SkeletonDrawing, ANegativeScaleMirrorsTheFigureAndItsImages) {
    auto* s = Spawn();
    s->transform().SetLocalScale({-1, 1, 1});
    auto img = renderer_->Capture();
    ExpectColor(At(img, -2.5f, 0), kBlue, "the right half, now on the left");
    ExpectColor(At(img, -1.5f, 0), kRed, "the left half, now on the right");
    ExpectColor(At(img, 2.5f, 0), kBlack, "nothing left on the right");
}

TEST_F(SkeletonDrawing, AlphaFadesTheWholeFigure) {
    auto* s = Spawn();
    s->SetAlpha(0.5f);
    auto img = renderer_->Capture();
    ExpectColor(At(img, -1, 0), Color(0, 0.5f, 0), "half faded green on black");
    ExpectColor(At(img, 2.5f, 0), Color(0, 0, 0.5f), "half faded blue on black");
    s->SetAlpha(0);
    img = renderer_->Capture();
    ExpectColor(At(img, -1, 0), kBlack, "faded out");
    ExpectColor(At(img, 2.5f, 0), kBlack, "faded out");
}

TEST_F(SkeletonDrawing, TheSortingOrderPutsOneSkeletonOverAnother) {
    Spawn(5);                     // first, but sorted in front
    Spawn(0, Color(1, 0.5f, 1));  // half-bright green cards behind
    auto img = renderer_->Capture();
    ExpectColor(At(img, -1, 0), kGreen, "the front skeleton");
}
