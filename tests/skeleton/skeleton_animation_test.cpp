/*
 * Runs the SkeletonAnimation component inside a headless engine whose frames last 1/16 s, and
 * checks the pose, the playback state and the log it leaves behind. SetUp writes the puppet file,
 * Spawn makes an object that plays it, and the tests step engine_ with RunFrames before reading
 * bones, slots or placed attachments. A frame count times 0.0625 times the time scale gives the
 * animation time behind an expected pose. The cases cover time scales and looping, completion
 * listeners, inactive objects, tinting, mirroring, and missing files or animations.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/skeleton/skeleton_animation.h"
#include "skeleton/puppet_fixture.h"
#include "skeleton/skeleton_files.h"
#include "support/log_capture.h"

using engine::log::Level;
using skeleton::SkeletonAnimation;
using testing_support::LogCapture;

namespace {
// Frames of exactly 1/16 s, so that animation times stay exact.
constexpr float kFrame = 0.0625f;
}  // namespace

// The puppet file is written after the base SetUp and before the test body, so it exists when
// Spawn activates a component. gtest builds a new fixture for each test, and with it a new
// engine_.
class SkeletonObject : public SkeletonFiles {
protected:
    void SetUp() override {
        SkeletonFiles::SetUp();
        Write("Skeletons/puppet", kPuppetJson);
    }
    // A skeleton object set up as a template would: fields first, then active.
    SkeletonAnimation* Spawn(const std::string& path, const std::string& animation, bool loop, float timeScale = 1) {
        auto* o = engine::CreateObject("puppet");
        o->SetActive(false);
        auto* s = o->AddComponent<SkeletonAnimation>();
        s->skeletonData = path;
        s->animationName = animation;
        s->loop = loop;
        s->timeScale = timeScale;
        // Activation takes up the fields written above. A known animation is posed at time 0 at
        // once, before a frame has run; an empty name asks for no animation and logs no warning.
        o->SetActive(true);
        return s;
    }
    // The head's setup rotation is 0, so this is the angle "nod" gives at the current time. It
    // needs a loaded skeleton: skeleton() is null when the file is missing.
    float HeadRotation(SkeletonAnimation* s) { return s->skeleton()->FindBone("head")->rotation; }

    engine::Engine engine_{engine::EngineConfig{.headless = true, .headlessFrameTime = kFrame}};
};

TEST(SkeletonAnimationType, DeclaresItsTemplateFields) {
    const auto* type = engine::TypeRegistry::Get().Find("SkeletonAnimation");
    ASSERT_NE(type, nullptr);
    struct Expected {
        const char* name;
        const char* kind;
    };
    for (auto [name, kind] :
         {Expected{"skeletonData", "string"}, Expected{"animationName", "string"}, Expected{"loop", "bool"},
          Expected{"timeScale", "float"}, Expected{"sortingOrder", "int"}, Expected{"color", "color"}}) {
        const auto* f = type->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->kind, kind) << name;
    }
    EXPECT_TRUE(type->FindField("skeletonData")->required);
    // The table above has six entries, so a field registered without an entry there fails here.
    EXPECT_EQ(type->fields.size(), 6u);
}

// The head nods 0 -> 20 -> 0 degrees over 1 s, looping, at the object's time scale.
struct PlayCase {
    float timeScale;
    int frames;
    float headRotation;
    int completions;
};

class SkeletonPlayback : public SkeletonObject, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(SkeletonPlayback, AdvancesByTheFrameTimeTimesItsTimeScale) {
    auto* s = Spawn("Skeletons/puppet", "nod", true, GetParam().timeScale);
    int completions = 0;
    s->state().AddCompleteListener([&](skeleton::TrackEntry&) { ++completions; });
    EXPECT_FLOAT_EQ(HeadRotation(s), 0);  // posed before the first frame
    engine_.RunFrames(GetParam().frames);
    EXPECT_FLOAT_EQ(HeadRotation(s), GetParam().headRotation);
    EXPECT_EQ(completions, GetParam().completions);
}

// In the second case 36 frames make 2.25 s: two loops are done and the third stands at 0.25 s,
// halfway to the 20 degree key, hence 10. In the fourth, 24 frames at double speed make exactly 3
// s, which already counts the third loop as complete.
INSTANTIATE_TEST_SUITE_P(TimeScales, SkeletonPlayback,
                         ::testing::Values(PlayCase{1, 4, 10, 0},      // 0.25 s
                                           PlayCase{1, 36, 10, 2},     // 2.25 s, two loops done
                                           PlayCase{0.5f, 16, 20, 0},  // half speed: 0.5 s
                                           PlayCase{2, 24, 0, 3},      // 3 s
                                           PlayCase{0, 100, 0, 0}));   // frozen at the start

TEST_F(SkeletonObject, FreezingKeepsTheCurrentFrameAndAResumeGoesOn) {
    auto* s = Spawn("Skeletons/puppet", "nod", false);
    engine_.RunFrames(4);
    ASSERT_FLOAT_EQ(HeadRotation(s), 10);
    // At scale 0 the 50 frames add no time, so the four frames after the resume go from 0.25 s to
    // 0.5 s, the 20 degree key.
    s->timeScale = 0;
    engine_.RunFrames(50);
    EXPECT_FLOAT_EQ(HeadRotation(s), 10);
    EXPECT_FALSE(s->state().GetCurrent(0)->isComplete());
    s->timeScale = 1;
    engine_.RunFrames(4);
    EXPECT_FLOAT_EQ(HeadRotation(s), 20);
}

TEST_F(SkeletonObject, TheLandingHighlightPatternHidesItselfOnCompletion) {
    auto* s = Spawn("Skeletons/puppet", "", false);
    s->gameObject()->SetActive(false);
    // Show, play once, and hide again when it has played.
    s->gameObject()->SetActive(true);
    s->state().SetAnimation(0, "blink", false);
    // Declared ahead of the listener because the lambda captures it by reference to remove itself.
    // It gets its value when AddCompleteListener returns, before RunFrames can bring a completion.
    skeleton::ListenerId id;
    int heard = 0;
    id = s->state().AddCompleteListener([&](skeleton::TrackEntry&) {
        ++heard;
        s->gameObject()->SetActive(false);
        s->state().RemoveCompleteListener(id);
    });
    engine_.RunFrames(3);
    EXPECT_TRUE(s->gameObject()->activeSelf());
    engine_.RunFrames(1);  // 0.25 s: "blink" ends
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(heard, 1);
    // The second showing runs 8 frames, 0.5 s, well past the end of "blink" at 0.25 s. The
    // listener has removed itself, so the count stays at 1 and nothing hides the object.
    s->gameObject()->SetActive(true);
    s->state().SetAnimation(0, "blink", false);
    engine_.RunFrames(8);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(s->gameObject()->activeSelf());
}

TEST_F(SkeletonObject, AnObjectNeverActiveCanStillBeGivenAnAnimation) {
    auto* o = engine::CreateObject("hidden");
    o->SetActive(false);
    auto* s = o->AddComponent<SkeletonAnimation>();
    s->skeletonData = "Skeletons/puppet";
    // state() has to load the data itself here, since no activation has done so; skeletonData must
    // therefore be set before this call.
    ASSERT_TRUE(s->state().SetAnimation(0, "cheer", true));
    // Poses without a frame. The first attachment key of "cheer" lies at 0.25 s, so at time 0 the
    // face keeps its setup attachment.
    s->Pose();
    EXPECT_EQ(s->skeleton()->FindSlot("face")->attachment->name, "face_normal");  // frame 0
    engine_.RunFrames(8);                                                         // inactive: no time passes for it
    o->SetActive(true);
    engine_.RunFrames(8);  // 0.5 s
    // The setup y of 1 plus the translate key's 1 at 0.5 s.
    EXPECT_FLOAT_EQ(s->skeleton()->FindBone("body")->y, 2.0f);
}

TEST_F(SkeletonObject, AlphaAndColourTintTheWholeFigure) {
    auto* o = engine::CreateObject("tinted");
    o->SetActive(false);
    auto* s = o->AddComponent<SkeletonAnimation>();
    s->skeletonData = "Skeletons/puppet";
    s->tint = engine::Color(0.5f, 1, 1, 1);
    o->SetActive(true);
    EXPECT_EQ(s->skeleton()->color, engine::Color(0.5f, 1, 1, 1));

    // Fades reach it as any tinted thing.
    engine::Colorable* c = s;
    c->SetColor(engine::Color(1, 1, 1, 0.25f));
    EXPECT_FLOAT_EQ(s->alpha(), 0.25f);
    std::vector<skeleton::PlacedAttachment> placed;
    s->CollectAttachments(placed);
    // Body comes first, then face. The face's #ff8000 has a green of 0x80, or 128, and the
    // figure's green of 1 leaves it at 128/255.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0].tint.a, 0.25f);
    EXPECT_FLOAT_EQ(placed[1].tint.g, 128 / 255.0f);  // the face slot's own orange stays

    // At alpha 0 the figure places no attachments at all, rather than two transparent ones.
    s->SetAlpha(0);
    EXPECT_EQ(c->color(), engine::Color(1, 1, 1, 0));
    placed.clear();
    s->CollectAttachments(placed);
    EXPECT_TRUE(placed.empty());
}

TEST_F(SkeletonObject, ANegativeXScaleMirrorsTheFigure) {
    auto* s = Spawn("Skeletons/puppet", "", false);
    s->skeleton()->FindSlot("face")->SetAttachment("face_happy");  // 0.1 right of the head
    s->transform().SetPosition({10, 0, 0});
    s->transform().SetLocalScale({-1, 1, 1});
    std::vector<skeleton::PlacedAttachment> placed;
    s->CollectAttachments(placed);
    ASSERT_EQ(placed.size(), 2u);
    // The head stands at y 1 + 0.5 and the face's centre 0.1 to its right. The x scale of -1
    // applies before the move by 10, giving 10 - 0.1 = 9.9, with y still 1.5.
    engine::Vec2 face = placed[1].model.Apply({0, 0});
    EXPECT_NEAR(face.x, 10 - 0.1f, 1e-5f);
    EXPECT_NEAR(face.y, 1.5f, 1e-5f);
    // A negative determinant marks a flipped image. Moving or rotating alone, such as the 90
    // degrees of "face_happy", would leave it positive.
    EXPECT_LT(placed[0].model.Determinant(), 0);
    EXPECT_LT(placed[1].model.Determinant(), 0);
}

TEST_F(SkeletonObject, AMissingFileShowsNothingAndTheGameRunsOn) {
    LogCapture log;
    auto* a = Spawn("Skeletons/nowhere", "anim", false);
    auto* b = Spawn("Skeletons/nowhere", "", false);
    EXPECT_EQ(a->skeleton(), nullptr);
    EXPECT_EQ(b->data(), nullptr);
    EXPECT_FALSE(b->state().SetAnimation(0, "anim", false));
    engine_.RunFrames(5);
    std::vector<skeleton::PlacedAttachment> placed;
    a->CollectAttachments(placed);
    EXPECT_TRUE(placed.empty());
    b->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(b->alpha(), 0.5f);
    EXPECT_EQ(log.Count(Level::Error), 1) << log.Text(Level::Error);  // reported once for both
    EXPECT_NE(log.Text(Level::Error).find("skeleton \"Skeletons/nowhere\" not found"), std::string::npos);
    // One warning comes from activating a with "anim", the other from b's SetAnimation. The empty
    // name given to b's Spawn adds none.
    EXPECT_EQ(log.Count(Level::Warning), 2) << log.Text(Level::Warning);
    EXPECT_NE(log.Text(Level::Warning).find("animation \"anim\" not found: the skeleton has no data"),
              std::string::npos);
}

TEST_F(SkeletonObject, AnUnknownFirstAnimationWarnsAndShowsTheSetupPose) {
    LogCapture log;
    auto* s = Spawn("Skeletons/puppet", "z-04-be", true);
    EXPECT_NE(log.Text(Level::Warning).find("animation \"z-04-be\" not found in skeleton \"puppet\""),
              std::string::npos)
        << log.Text(Level::Warning);
    engine_.RunFrames(4);
    // The failed lookup leaves track 0 empty, so the four frames change nothing and the body keeps
    // its setup y of 1.
    EXPECT_FALSE(s->state().GetCurrent(0));
    EXPECT_FLOAT_EQ(s->skeleton()->FindBone("body")->y, 1.0f);
}
