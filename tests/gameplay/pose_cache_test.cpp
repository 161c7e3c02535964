// The kept world positions and the skipped repeated writes: each holds only
// while nothing up the parent chain changed, and gives exactly what a fresh
// read or write would.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "level_objects/pose_cache.h"
#include "platform/engine/core/engine.h"

namespace {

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

TEST(CachedPosition, ReadsAgainWhenAnythingUpTheChainChanged) {
    for (const Change& change : kChanges) {
        engine::Engine e;
        Chain c = MakeChain();
        CachedPosition cache;
        ASSERT_EQ(cache.Of(*c.leaf), c.leaf->transform().position()) << change.what;
        engine::Vec3 before = cache.Of(*c.leaf);
        change.apply(c);
        engine::Vec3 now = c.leaf->transform().position();
        ASSERT_NE(now, before) << change.what;
        EXPECT_EQ(cache.Of(*c.leaf), now) << change.what;
    }
}

TEST(CachedPosition, KeepsNoValueOfAnotherTransform) {
    engine::Engine e;
    auto* a = engine::CreateObject("a");
    auto* b = engine::CreateObject("b");
    a->transform().SetPosition({1, 1, 0});
    b->transform().SetPosition({2, 2, 0});
    ASSERT_EQ(a->transform().version(), b->transform().version());
    CachedPosition cache;
    cache.Of(*a);
    // At the same version as the one read last, it is still another transform.
    EXPECT_EQ(cache.Of(*b), (engine::Vec3{2, 2, 0}));
}

TEST(PoseWriter, WritesAgainOnceAnythingElseChangedTheTransform) {
    for (const Change& change : kChanges) {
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
                      engine::Transform& fresh = engine::CreateObject("fresh")->transform();
                      if (engine::Transform* p = t.parent()) fresh.SetParent(p, false);
                      fresh.SetPosition(target);
                      return fresh.position();
                  }())
            << change.what << ": the same as a plain write";
    }
}

TEST(CachedPosition, AnObjectTurningInPlaceKeepsItsPosition) {
    engine::Engine e;
    Chain c = MakeChain();
    CachedPosition cache;
    cache.Of(*c.leaf);
    c.leaf->transform().SetRotation(123);
    c.leaf->transform().SetLocalScale({3, 3, 1});
    EXPECT_EQ(cache.Of(*c.leaf), c.leaf->transform().position());
    c.leaf->transform().SetLocalPosition({0.3f, 0.8f, 0});
    EXPECT_EQ(cache.Of(*c.leaf), c.leaf->transform().position()) << "but not a move";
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
    version = t.version();
    writer.SetRotation(t, 10.5f);
    writer.SetPosition(t, {1, 1, 0});
    EXPECT_EQ(t.version(), version) << "a position and a rotation keep out of each other's way";

    t.SetLocalRotation(0);
    writer.SetRotation(t, 10.5f);
    EXPECT_FLOAT_EQ(t.rotation(), 10.5f) << "turned by someone else since: written again";
    t.SetLocalPosition({0, 0, 0});
    writer.SetPosition(t, {1, 1, 0});
    EXPECT_NEAR(engine::Vec2::Distance(t.position().xy(), {1, 1}), 0, 1e-5f) << "moved since: written again";

    // Zero and minus zero are different writes: a parent's inverse may keep the sign.
    writer.SetRotation(t, 0.0f);
    version = t.version();
    writer.SetRotation(t, -0.0f);
    EXPECT_NE(t.version(), version);

    // Another transform is always written.
    engine::Transform& o = c.other->transform();
    version = o.version();
    writer.SetRotation(o, -0.0f);
    EXPECT_NE(o.version(), version);
}

TEST(SitsOnPivot, APointOnThePivotIsWhereItsParentIsHoweverItTurns) {
    engine::Engine e;
    Chain c = MakeChain();
    engine::Transform& hand = c.leaf->transform();
    engine::Transform& anchor = engine::CreateObject("anchor")->transform();
    anchor.SetParent(&hand, false);
    auto bits = [](engine::Vec2 v) {
        return std::make_pair(std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y));
    };
    for (float angle : {0.0f, 17.3f, -90.0f, 180.0f, 271.9f, 1e6f})
        for (float scale : {1.0f, -1.0f, 0.37f}) {
            hand.SetRotation(angle);
            hand.SetLocalScale({scale, 1.7f, 1});
            ASSERT_TRUE(SitsOnPivot(anchor, hand, hand.position())) << angle;
            EXPECT_EQ(bits(anchor.position().xy()), bits(hand.position().xy())) << angle << " " << scale;
        }

    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    const Case off[] = {
        {"an offset",
         [&] {
             anchor.SetLocalPosition({0.01f, 0, 0});
         }},
        {"a parent offset of minus zero",
         [&] {
             hand.SetLocalPosition({-0.0f, 1, 0});
         }},
        {"a scale that is not finite",
         [&] {
             hand.SetLocalScale({INFINITY, 1, 1});
         }},
        {"a turn that is not a number", [&] { hand.SetLocalRotation(NAN); }},
        {"another parent", [&] { anchor.SetParent(&c.other->transform(), false); }},
    };
    for (const Case& k : off) {
        anchor.SetParent(&hand, false);
        anchor.SetLocalPosition({0, 0, 0});
        hand.SetLocalPosition({0.3f, 0.7f, 0});
        hand.SetLocalScale({1, 1, 1});
        hand.SetLocalRotation(10);
        ASSERT_TRUE(SitsOnPivot(anchor, hand, hand.position()));
        k.apply();
        EXPECT_FALSE(SitsOnPivot(anchor, hand, hand.position())) << k.what;
    }
}

}  // namespace
