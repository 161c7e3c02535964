// Object pools hand out the same copy again once it is back, and the chain
// builder links its copies.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/joint2d.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/resources.h"
#include "shell/core/node_chain.h"
#include "shell/core/pool_manager.h"
#include "support/log_capture.h"

namespace {

// The pool manager and the parent belong to the engine, so the fixture keeps plain pointers to
// them. The engine is a member and therefore exists before SetUp makes its first object.
class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        // The walls and cars that the pools copy come from this folder, such as wall 3 and car 2;
        // there is no obstacle 3 in it.
        engine::resources::AddRoot((std::filesystem::path(HANDHOLD_TEST_FIXTURES) / "assets").string());
        pools = engine::CreateObject("Pools")->AddComponent<PoolManager>();
        parent = engine::CreateObject("Parent");
    }
    engine::Engine e;
    PoolManager* pools = nullptr;
    engine::GameObject* parent = nullptr;
};

TEST_F(Pools, TheSameCopyComesBackUntilItIsInUse) {
    EXPECT_EQ(PoolManager::Instance, pools);
    engine::GameObject* first = pools->GetWall(3, parent);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf()) << "the caller activates it";
    EXPECT_EQ(first->parent(), parent);
    EXPECT_EQ(first->transform().position().x, 0) << "made at the origin";
    EXPECT_EQ(first->transform().rotation(), 0) << "with no rotation";
    EXPECT_EQ(pools->dic_Wall_Pool[3].size(), 1u);
    ASSERT_TRUE(pools->Wall);

    // A copy counts as free while it is inactive. A caller that asks twice without activating the
    // first answer gets one object for both.
    EXPECT_EQ(pools->GetWall(3, parent), first) << "still unused: the same copy";
    first->SetActive(true);
    engine::GameObject* second = pools->GetWall(3, parent);
    EXPECT_NE(second, first) << "in use: a second copy";
    EXPECT_EQ(pools->dic_Wall_Pool[3].size(), 2u);

    second->SetActive(true);
    // Switches the copies off, which is what makes them free again; the pool keeps both.
    pools->ReFreshPools();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    auto* other = engine::CreateObject("Other");
    // A reused copy is hung under the parent given in this call, not left under its former one.
    EXPECT_EQ(pools->GetWall(3, other), first) << "every copy is available again, the first one first";
    EXPECT_EQ(first->parent(), other);
}

TEST_F(Pools, KindsKeepTheirOwnFolders) {
    testing_support::LogCapture log;
    EXPECT_EQ(pools->GetObstacle(3, parent), nullptr) << "no Obstacles/3: nothing, and one message";
    // The failed load leaves no null entry behind in the pool.
    EXPECT_TRUE(pools->dic_Obstacle_Pool[3].empty());
    engine::GameObject* car = pools->GetCar(2, parent);
    ASSERT_NE(car, nullptr);
    // The first car is still inactive here, which for a wall would mean getting it back; GetCar
    // makes a new one anyway.
    EXPECT_NE(pools->GetCar(2, parent), car) << "cars are not pooled";
    EXPECT_TRUE(pools->dic_Car_Pool.empty());
    // InitCar is the way cars get into the pool: it makes three copies of car 2, stores them under
    // that number and returns the last.
    engine::GameObject* last = pools->InitCar(2, 3, parent);
    EXPECT_EQ(pools->dic_Car_Pool[2].size(), 3u);
    EXPECT_EQ(pools->dic_Car_Pool[2].back().get(), last);
}

TEST_F(Pools, ACopyDestroyedWithItsParentLeavesThePool) {
    engine::GameObject* first = pools->GetWall(3, parent);
    engine::Handle<engine::GameObject> gone = first;
    engine::Destroy(parent);
    // Destroying the parent takes its children along, and the frame carries it out, so the pool
    // now holds an entry whose object is gone.
    e.Frame();
    ASSERT_FALSE(gone);
    auto* next = engine::CreateObject("Next");
    engine::GameObject* fresh = pools->GetWall(3, next);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parent(), next);
    // The dead entry was dropped: kept beside the fresh copy, it would make the size 2.
    EXPECT_EQ(pools->dic_Wall_Pool[3].size(), 1u);
}

TEST(NodeChain, LinksHangOneFromAnotherAndIgnoreEachOther) {
    engine::Engine e;
    auto* anchor = engine::CreateObject("Anchor");
    auto* anchorBody = anchor->AddComponent<engine::Rigidbody2D>();
    anchorBody->SetBodyType(engine::RigidbodyType2D::Static);
    auto* link = engine::CreateObject("Link");
    // The model link is inactive, so its copies have to be switched on by the builder, which is
    // checked below.
    link->SetActive(false);
    link->AddComponent<engine::Rigidbody2D>();
    link->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    link->AddComponent<engine::HingeJoint2D>();
    // The leading :: is needed: inside a test body, plain Test means the base class of gtest, not
    // this component.
    auto* chain = engine::CreateObject("Chain")->AddComponent<::Test>();
    chain->temp = link;
    chain->start = anchorBody;
    chain->lenght = 4;
    chain->SetupHintStep();
    ASSERT_EQ(chain->listNodes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject* n = chain->listNodes[i].get();
        EXPECT_TRUE(n->activeSelf());
        EXPECT_EQ(n->parent(), chain->gameObject());
        auto* joint = n->GetComponent<engine::Joint2D>();
        // The first link hangs from the anchor, and link i from the body of link i - 1.
        engine::Rigidbody2D* want = i == 0 ? anchorBody : chain->listNodes[i - 1]->GetComponent<engine::Rigidbody2D>();
        EXPECT_EQ(joint->connectedBody.get(), want) << "link " << i;
    }
    // The first and the last link aren't joined to each other, so this shows that ignoring goes
    // beyond neighbours.
    auto* a = chain->listNodes[0]->GetComponent<engine::Collider2D>();
    auto* d = chain->listNodes[3]->GetComponent<engine::Collider2D>();
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(*a, *d));
    // Building again with a huge count gives exactly kMaxLinks entries, so the four earlier links
    // aren't left in the list on top of them.
    chain->lenght = 100000;
    chain->SetupHintStep();
    EXPECT_EQ(chain->listNodes.size(), static_cast<size_t>(::Test::kMaxLinks)) << "a huge count is capped";
}

}  // namespace
