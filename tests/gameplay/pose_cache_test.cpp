// The skipped repeated pose writes: a write is left out only while nothing up
// the parent chain changed, and the pose is exactly what a plain write gives.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "level_objects/pose_cache.h"
#include "platform/engine/core/engine.h"

namespace {

// Checks that PoseWriter skips a repeated pose only while the transform still holds it, using the
// transform's version number to see whether a write took place. MakeChain builds a leaf under two
// parents plus an unrelated object, and each Change disturbs that chain without the writer being
// told. The engine must exist before the chain is made, since the objects are created in it.
struct Chain {
    engine::GameObject* root;
    engine::GameObject* mid;
    engine::GameObject* leaf;
    engine::GameObject* other;
};

Chain MakeChain() {
    Chain c{engine::CreateObject("root"), engine::CreateObject("mid"), engine::CreateObject("leaf"),
            engine::CreateObject("other")};
    c.root->transform().SetPosition({1, 2, 0});
    // The turned root and the unevenly scaled middle make the leaf's local position differ from
    // its world position, so a stale local value shows up as a wrong pose.
    c.root->transform().SetRotation(30);
    c.mid->transform().SetParent(&c.root->transform());
    c.mid->transform().SetLocalPosition({0.5f, -1, 0});
    c.mid->transform().SetLocalScale({2, 0.5f, 1});
    c.leaf->transform().SetParent(&c.mid->transform());
    c.leaf->transform().SetLocalPosition({0.3f, 0.7f, 0});
    c.other->transform().SetPosition({-4, 4, 0});
    return c;
}

struct Change {
    const char* what;
    std::function<void(Chain&)> apply;
};

const Change kChanges[] = {
    {"the object moves",
     [](Chain& c) {
         c.leaf->transform().SetLocalPosition({0.9f, 0.1f, 0});
     }},
    {"the grandparent moves",
     [](Chain& c) {
         c.root->transform().SetPosition({-3, 1, 0});
     }},
    {"the grandparent turns", [](Chain& c) { c.root->transform().SetRotation(75); }},
    {"the parent is scaled",
     [](Chain& c) {
         c.mid->transform().SetLocalScale({1, 3, 1});
     }},
    {"the object changes parent", [](Chain& c) { c.leaf->transform().SetParent(&c.other->transform(), false); }},
};

TEST(PoseWriter, WritesAgainOnceAnythingElseChangedTheTransform) {
    for (const Change& change : kChanges) {
        // Each change gets a new engine, chain and writer, so nothing remembered from the change
        // before can hide a missed write.
        engine::Engine e;
        Chain c = MakeChain();
        engine::Transform& t = c.leaf->transform();
        PoseWriter writer;
        const engine::Vec3 target{2, -1, 0};
        writer.SetPosition(t, target);
        unsigned version = t.version();
        writer.SetPosition(t, target);
        EXPECT_EQ(t.version(), version) << "the same pose again changes nothing";

        change.apply(c);
        writer.SetPosition(t, target);
        EXPECT_NE(t.version(), version) << change.what;
        EXPECT_EQ(t.position(),
                  [&] {
                      // The expected value comes from a new object under the same parent, written
                      // without the writer. The same arithmetic runs on both sides, so the
                      // positions are compared exactly, without a tolerance.
                      engine::Transform& fresh = engine::CreateObject("fresh")->transform();
                      if (engine::Transform* p = t.parent()) fresh.SetParent(p, false);
                      fresh.SetPosition(target);
                      return fresh.position();
                  }())
            << change.what << ": the same as a plain write";
    }
}

TEST(PoseWriter, AnotherValueOrALocalValueChangedSinceIsWritten) {
    engine::Engine e;
    Chain c = MakeChain();
    engine::Transform& t = c.leaf->transform();
    PoseWriter writer;
    writer.SetRotation(t, 10);
    unsigned version = t.version();
    writer.SetRotation(t, 10);
    EXPECT_EQ(t.version(), version);
    writer.SetRotation(t, 10.5f);
    EXPECT_NE(t.version(), version) << "another angle";
    EXPECT_FLOAT_EQ(t.rotation(), 10.5f);

    writer.SetPosition(t, {1, 1, 0});
    // The version is taken after the position write. Repeating the older rotation must still be
    // skipped, so a position write through the writer must not make it forget the rotation.
    version = t.version();
    writer.SetRotation(t, 10.5f);
    writer.SetPosition(t, {1, 1, 0});
    EXPECT_EQ(t.version(), version) << "a position and a rotation keep out of each other's way";

    // The angle asked for next equals the one last written, so only noticing the outside change
    // can lead to a new write.
    t.SetLocalRotation(0);
    writer.SetRotation(t, 10.5f);
    EXPECT_FLOAT_EQ(t.rotation(), 10.5f) << "turned by someone else since: written again";
    t.SetLocalPosition({0, 0, 0});
    writer.SetPosition(t, {1, 1, 0});
    EXPECT_NEAR(engine::Vec2::Distance(t.position().xy(), {1, 1}), 0, 1e-5f) << "moved since: written again";

    // Zero and minus zero are different writes: a parent's inverse may keep the sign.
    writer.SetRotation(t, 0.0f);
    version = t.version();
    // In floating point -0.0f == 0.0f holds, so a plain comparison of values would wrongly skip
    // this write.
    writer.SetRotation(t, -0.0f);
    EXPECT_NE(t.version(), version);

    // Another transform is always written.
    engine::Transform& o = c.other->transform();
    version = o.version();
    // The angle is the one just written to the leaf; only remembering which transform it went to
    // tells the two writes apart.
    writer.SetRotation(o, -0.0f);
    EXPECT_NE(o.version(), version);
}

}  // namespace
