#include <gtest/gtest.h>

#include <cstring>

#include "platform/skeleton/skeleton.h"
#include "skeleton/puppet_fixture.h"

using engine::Vec2;

namespace {
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}
}  // namespace

TEST(SkeletonPose, WorldTransformsComposeThroughTheParentChain) {
    auto data = skeleton::ParseSkeletonData(R"({"bones": [
        {"name": "root", "x": 1, "y": 2, "rotation": 90},
        {"name": "arm", "parent": "root", "x": 2, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 1, "rotation": -90}
    ]})",
                                            "arm.json");
    ASSERT_TRUE(data);
    skeleton::Skeleton sk(data);
    // The root turns its children by 90 degrees: "arm" two units along +x
    // lands two units up; "hand" one unit along the arm's doubled x axis
    // lands two more units up.
    ExpectNear(sk.FindBone("root")->worldPosition(), {1, 2});
    ExpectNear(sk.FindBone("arm")->worldPosition(), {1, 4});
    ExpectNear(sk.FindBone("hand")->worldPosition(), {1, 6});
    EXPECT_NEAR(sk.FindBone("arm")->worldRotation(), 90, 1e-4f);
    EXPECT_NEAR(sk.FindBone("hand")->worldRotation(), 0, 1e-4f);

    // Moving a bone moves its descendants once the transforms are updated.
    sk.FindBone("root")->rotation = 0;
    sk.UpdateWorldTransform();
    ExpectNear(sk.FindBone("hand")->worldPosition(), {1 + 2 + 2, 2});
    EXPECT_NEAR(sk.FindBone("hand")->worldRotation(), -90, 1e-4f);

    sk.SetToSetupPose();
    sk.UpdateWorldTransform();
    ExpectNear(sk.FindBone("hand")->worldPosition(), {1, 6});
}

TEST(SkeletonPose, SlotsStartWithTheirSetupAttachmentColourAndOrder) {
    skeleton::Skeleton sk(skeleton::ParseSkeletonData(kPuppetJson, "puppet.json"));
    auto* face = sk.FindSlot("face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->attachment->name, "face_normal");
    EXPECT_EQ(face->bone, sk.FindBone("head"));
    EXPECT_EQ(face->color, (engine::Color{1, 128 / 255.0f, 0, 1}));
    ASSERT_EQ(sk.drawOrder().size(), 2u);
    EXPECT_EQ(sk.drawOrder()[0]->data->name, "body");

    EXPECT_TRUE(face->SetAttachment("face_happy"));
    EXPECT_EQ(face->attachment->name, "face_happy");
    EXPECT_FALSE(face->SetAttachment("face_sad"));
    EXPECT_EQ(face->attachment->name, "face_happy");
    EXPECT_TRUE(face->SetAttachment(""));
    EXPECT_EQ(face->attachment, nullptr);
}

TEST(SkeletonPose, AttachmentsArePlacedTintedAndMirrored) {
    skeleton::Skeleton sk(skeleton::ParseSkeletonData(kPuppetJson, "puppet.json"));
    sk.FindSlot("face")->SetAttachment("face_happy");
    sk.SetAlpha(0.5f);

    // The object: at (10, 0), mirrored left to right.
    engine::Affine2 object = engine::Affine2::TRS({10, 0}, 0, {-1, 1});
    std::vector<skeleton::PlacedAttachment> placed;
    sk.CollectAttachments(object, engine::Color(1, 1, 1, 0.8f), placed);
    ASSERT_EQ(placed.size(), 2u);

    // Torso: the body bone at y 1, 1 x 2 units, drawn first.
    EXPECT_EQ(placed[0].attachment->name, "torso");
    ExpectNear(placed[0].model.Apply({0, 0}), {10, 1});
    ExpectNear(placed[0].model.Apply({0.5f, 0.5f}), {10 - 0.5f, 2});
    EXPECT_LT(placed[0].model.Determinant(), 0);  // drawn mirrored
    EXPECT_NEAR(placed[0].tint.a, 0.4f, 1e-6f);

    // The happy face: 0.1 right of the head (mirrored to the left), turned
    // 90 degrees, so its 1.2 width runs vertically.
    EXPECT_EQ(placed[1].attachment->name, "face_happy");
    ExpectNear(placed[1].model.Apply({0, 0}), {10 - 0.1f, 1.5f});
    ExpectNear(placed[1].model.Apply({0.5f, 0}), {10 - 0.1f, 1.5f + 0.6f});
    EXPECT_NEAR(placed[1].tint.g, 128 / 255.0f, 1e-6f);  // slot colour
    EXPECT_NEAR(placed[1].tint.a, 0.4f, 1e-6f);

    // Alpha 0 draws nothing; a hidden slot draws nothing.
    placed.clear();
    sk.FindSlot("body")->attachment = nullptr;
    sk.SetAlpha(1);
    sk.CollectAttachments({}, engine::Color::White(), placed);
    EXPECT_EQ(placed.size(), 1u);
    placed.clear();
    sk.SetAlpha(0);
    sk.CollectAttachments({}, engine::Color::White(), placed);
    EXPECT_TRUE(placed.empty());
}

// A bone whose pose and parent did not change keeps its world transform
// between updates: after any mix of changes every bone must still hold what
// composing the whole chain afresh gives, to the bit.
TEST(SkeletonPose, KeptWorldTransformsFollowEveryPoseChange) {
    auto data = skeleton::ParseSkeletonData(R"({"bones": [
        {"name": "root", "x": 1, "y": 2, "rotation": 30},
        {"name": "arm", "parent": "root", "x": 2, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 1, "rotation": -90},
        {"name": "thumb", "parent": "hand", "y": 0.5, "rotation": 12.5}
    ]})",
                                            "arm.json");
    ASSERT_TRUE(data);
    skeleton::Skeleton sk(data);
    auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        engine::Affine2 parent;
        for (const skeleton::Bone& b : sk.bones()) {
            engine::Affine2 local = engine::Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
            engine::Affine2 fresh = b.parent ? parent * local : local;
            EXPECT_EQ(std::memcmp(&fresh, &b.world, sizeof fresh), 0) << b.data->name;
            parent = fresh;  // a chain: each bone's parent is the one before
        }
    };
    struct Step {
        const char* what;
        void (*change)(skeleton::Skeleton&);
    };
    const Step steps[] = {
        {"nothing", [](skeleton::Skeleton&) {}},
        {"root turned", [](skeleton::Skeleton& s) { s.FindBone("root")->rotation = 75; }},
        {"nothing after a change", [](skeleton::Skeleton&) {}},
        {"middle bone scaled", [](skeleton::Skeleton& s) { s.FindBone("arm")->scaleY = 0.25f; }},
        {"leaf moved", [](skeleton::Skeleton& s) { s.FindBone("thumb")->x = -3; }},
        {"root moved and leaf turned",
         [](skeleton::Skeleton& s) {
             s.FindBone("root")->x = 4;
             s.FindBone("thumb")->rotation = 1;
         }},
        {"minus zero for zero", [](skeleton::Skeleton& s) { s.FindBone("hand")->y = -0.0f; }},
        {"back to the setup pose", [](skeleton::Skeleton& s) { s.SetToSetupPose(); }},
    };
    expectFresh("made");
    for (const Step& step : steps) {
        step.change(sk);
        sk.UpdateWorldTransform();
        expectFresh(step.what);
    }
}
