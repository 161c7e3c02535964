// Landing nodes, stretch states, the over-stretch loss, pickups, hints and
// level changes.
#include <filesystem>

#include "gameplay/game_handler.h"
#include "gameplay/game_world.h"
#include "gameplay/hand_tutorial.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_animation.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

namespace {

// Test levels: 80 (the last) and 90 (level 1 with a pickup).
void AddFixtureLevels() {
    engine::resources::AddRoot((std::filesystem::path(HANDHOLD_TEST_FIXTURES) / "assets").string());
}

class Rules : public GameWorld {
protected:
    void Place(engine::Component* c, engine::Vec2 p) { c->transform().SetPosition({p.x, p.y, 0}); }
};

TEST_F(Rules, LandingNodeChoice) {
    Boot(1);
    Level* lv = level();
    HandController* hand = left();
    lv->CurrentHandMove = hand;
    // The right hand holds node 1 at (1.5, 4); the left hand came from node 0.
    struct Case {
        const char* what;
        engine::Vec2 hand, candidate;
        int expected;  // node id, or -1 for none
    };
    // Along a line away from the other hand, with the dragged hand just beside it.
    engine::Vec2 away = engine::Vec2(-1, -0.5f).Normalized();
    auto fromOther = [&](float d) { return Pos(right()) + away * d; };
    const Case cases[] = {
        {"1.19 from the hand is picked", {-3, 0}, {-3, -1.19f}, 2},
        {"1.2 from the hand is not", {-3, 0}, {-3, -1.2f}, -1},
        {"8.29 from the other hand is picked", fromOther(8.29f) + engine::Vec2(0, 0.5f), fromOther(8.29f), 2},
        {"8.3 from the other hand is not", fromOther(8.3f) + engine::Vec2(0, 0.5f), fromOther(8.3f), -1},
    };
    Place(node(3), {5, -8});  // out of the way
    for (const auto& c : cases) {
        Place(node(0), {-5, 9});  // the origin, far away
        Place(hand, c.hand);
        Place(node(2), c.candidate);
        float dOther = engine::Vec2::Distance(c.candidate, Pos(right()));
        Node* got = lv->GetSelectedNode(0);
        EXPECT_EQ(got ? got->nodeId : -1, c.expected) << c.what << " (other hand at " << dOther << ")";
    }

    // Ties keep the earlier node; the node the other hand holds is never picked.
    Place(hand, {0, 0});
    Place(node(2), {-0.5f, 0});
    Place(node(3), {0.5f, 0});
    EXPECT_EQ(lv->GetSelectedNode(0)->nodeId, 2);
    Place(node(2), {-5, -8});
    Place(node(3), {-5, -9});
    Place(node(1), {0.2f, 0});
    node(1)->hasHand = true;
    EXPECT_EQ(lv->GetSelectedNode(0), nullptr);

    // The node of origin counts as free, within 1.5.
    Place(node(0), {0, 1.4f});
    EXPECT_EQ(lv->GetSelectedNode(0), node(0));
    Place(node(0), {0, 1.5f});
    EXPECT_EQ(lv->GetSelectedNode(0), nullptr);
}

TEST_F(Rules, ReleasingNearTheNodeOfOriginPutsTheHandBack) {
    Boot(1);
    Drag({-1.5f, 4}, {-2.5f, 4});  // 1 unit away, nothing else in reach
    ASSERT_TRUE(RunUntil([&] { return !left()->isMove; }, 1));
    EXPECT_EQ(left()->currentNode.get(), node(0));
    EXPECT_TRUE(node(0)->hasHand);
    EXPECT_TRUE(left()->IsKinematic());
    EXPECT_TRUE(Played("sfx_nam_vao_o_tron_hinh_ban_tay"));
}

TEST_F(Rules, StretchStatesAtRest) {
    Boot(1);
    RunSeconds(0.6f);
    struct Case {
        float distance;
        FolowState state;
        const char* head;
    };
    const Case cases[] = {
        {6.8f, FolowState::Normal, "z-04-be"},
        {7.0f, FolowState::Max1, "z-lose-max3"},
        {7.5f, FolowState::Max2, "z-lose-max4"},
        {6.0f, FolowState::Normal, "z-04-be"},
    };
    for (const auto& c : cases) {
        // The right hand rides along with its node.
        Place(node(1), {-1.5f + c.distance, 4});
        RunSeconds(0.1f);
        EXPECT_EQ(player()->folowState, c.state) << c.distance;
        EXPECT_EQ(HeadAnimation(), c.head) << c.distance;
        EXPECT_FALSE(gc()->IsEnding) << c.distance;
    }
    // Entering a state again restarts nothing.
    Place(node(1), {-1.5f + 7.0f, 4});
    RunSeconds(0.1f);
    auto entry = player()->skeletonHead->state().GetCurrent(0);
    Place(node(1), {-1.5f + 7.2f, 4});
    RunSeconds(0.1f);
    EXPECT_EQ(player()->skeletonHead->state().GetCurrent(0), entry);
}

TEST_F(Rules, OverStretchLoses) {
    Boot(1);
    RunSeconds(0.6f);
    Place(node(1), {-1.5f + 8.5f, 4});
    ASSERT_TRUE(RunUntil([&] { return gc()->IsEnding; }, 0.2f));
    float t0 = T();
    EXPECT_EQ(HeadAnimation().substr(0, 5), "z-roi");
    EXPECT_FALSE(left()->IsKinematic());
    EXPECT_FALSE(right()->IsKinematic());
    EXPECT_TRUE(Played("sfx_roi_xuong_dich"));
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }, 3));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    EXPECT_NEAR(T() - t0, 2.0f, 2 * kFrame);
}

TEST_F(Rules, StretchWhileDragging) {
    Boot(4);
    RunSeconds(0.6f);
    // The right hand sets off toward the far node, 8 units from the left hand.
    engine::Vec2 from = Pos(right());
    Down(from);
    EXPECT_TRUE(Played("sfx_tay_co_gian"));
    std::vector<std::string> heads;
    int pulls = 0;
    for (int i = 1; i <= 40; ++i) {
        Move(engine::Vec2::Lerp(from, {3.5f, 1}, i / 40.0f));
        if (heads.empty() || heads.back() != HeadAnimation()) heads.push_back(HeadAnimation());
    }
    for (const auto& e : Effects()) pulls += e == "sfx_keo_tay_dau_2";
    EXPECT_EQ(pulls, 1) << "the pull sound plays once, on entering the strongest stretch";
    ASSERT_GE(heads.size(), 3u);
    EXPECT_EQ(heads[heads.size() - 2], "z-lose-max3");
    EXPECT_EQ(heads.back(), "z-lose-max4");
    EXPECT_LE(engine::Vec2::Distance(Pos(right()), Pos(left())), 7.5f + 1e-3f) << "the drag keeps within reach";
    Up({3.5f, 1});
    ASSERT_TRUE(RunUntil([&] { return !right()->isMove; }, 1));
    EXPECT_EQ(right()->currentNode.get(), node(2));
    EXPECT_EQ(HeadAnimation(), "z-lose-max4") << "at rest 8 apart the warning stays";
}

TEST_F(Rules, PressGrabsTheNearerHand) {
    Boot(1);
    RunSeconds(0.6f);
    auto* handler = engine::FindObjectOfType<GameHandler>();
    ASSERT_NE(handler, nullptr);
    Down({0, 4});  // exactly halfway
    EXPECT_EQ(handler->hand.get(), left());
    Up({0, 4});
    ASSERT_TRUE(RunUntil([&] { return !left()->isMove; }, 1));

    // The right hand rides its node to x = 0, so 5 units right is still on screen.
    Place(node(1), {0, 4});
    RunSeconds(0.1f);
    engine::Vec2 start = Pos(right());
    Down({start.x + 5, start.y});
    EXPECT_EQ(handler->hand.get(), right());
    Move({start.x + 4, start.y});
    // The drag aims 1 unit left of where the hand began.
    EXPECT_NEAR(right()->pointMove->transform().position().x, start.x - 1, 0.05f);
}

TEST_F(Rules, GoalWithAWaitingPickupLoses) {
    AddFixtureLevels();
    Boot(90);
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    Drag({1.5f, 4}, {1.5f, 0.5f});
    ASSERT_TRUE(RunUntil([&] { return gc()->IsEnding; }));
    float t0 = T();
    EXPECT_EQ(HeadAnimation().substr(0, 5), "z-04-") << "no win face";
    ASSERT_TRUE(RunUntil([&] { return player()->anim->gameObject()->activeInHierarchy(); }));
    EXPECT_NEAR(T() - t0, 2.2f, 2 * kFrame);
    EXPECT_EQ(PoseAnimation(), "z-02-1-lose");
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    EXPECT_NEAR(T() - t0, 3.7f, 2 * kFrame);
}

TEST_F(Rules, LevelOneStartsWithItsHint) {
    Boot(1);
    EXPECT_TRUE(gc()->isHint);
    HandTutorial* tutorial = level()->handTutorial.get();
    ASSERT_TRUE(RunUntil([&] { return tutorial->IsMove; }, 0.5f));
    EXPECT_NEAR(T(), 0.3f, 3 * kFrame) << "0.2 s to the first step, 0.1 s to the hand";
    EXPECT_TRUE(level()->listLineHint[0]->gameObject()->activeSelf());
    // Each landing shows the next line.
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    EXPECT_FALSE(level()->listLineHint[0]->gameObject()->activeSelf());
    EXPECT_TRUE(level()->listLineHint[1]->gameObject()->activeSelf());

    gc()->OnReplay();
    RunSeconds(0.5f);
    EXPECT_FALSE(gc()->isHint);
    EXPECT_FALSE(level()->handTutorial->IsMove);
}

TEST_F(Rules, NextLevelAndReplay) {
    AddFixtureLevels();
    Boot(1);
    gc()->OnNextLevel();
    RunSeconds(0.1f);
    EXPECT_EQ(GameManager::CurrentLevel, 2);
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), 2);
    EXPECT_EQ(LocalStore::GetInt("CurrentLevelKey", 0), 2);
    EXPECT_FALSE(gc()->isHint);

    GameManager::Instance()->ChangeLevel(80);
    gc()->OnNextLevel();
    RunSeconds(0.1f);
    EXPECT_EQ(GameManager::CurrentLevel, 80) << "the last level loads again";
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->strTitle, "The last one");
    gc()->OnReplay();
    RunSeconds(0.1f);
    EXPECT_EQ(GameManager::CurrentLevel, 80);
    EXPECT_TRUE(gc()->IsPlaying);

    // No ad is offered to skip the last level: the level list opens instead.
    gc()->OnSkip();
    EXPECT_FALSE(log.Contains("Show Rewarded Ad"));
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
}

}  // namespace

namespace {

TEST_F(Rules, TheBodySettlesSoonAfterALanding) {
    Boot(3);
    ASSERT_TRUE(RunUntil([&] { return player()->IsNomal(); }, 2)) << "it hangs settled from the start";
    // A big move swings the body; it settles again within about a second.
    Drag({-1, -5}, {-2, -1});
    ASSERT_TRUE(RunUntil([&] { return !left()->isMove; }, 1));
    float landed = T();
    RunSeconds(0.05f);
    ASSERT_TRUE(RunUntil([&] { return player()->IsNomal(); }, 3));
    EXPECT_LT(T() - landed, 1.2f);
    // And it hangs below the hands, between them.
    engine::Vec2 b = player()->body->transform().position().xy(), l = Pos(left()), r = Pos(right());
    EXPECT_LT(b.y, (l.y + r.y) / 2);
}

}  // namespace

#include "platform/engine/ui/button.h"
#include "services/toast_util.h"
#include "shell/screens/list_level.h"

namespace {

TEST_F(Rules, BackOpensTheLevelListWhoseCellStartsALevel) {
    Boot(1);
    gc()->buttonBack->Press();
    Frame();
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
    ASSERT_NE(ListLevel::instance, nullptr);
    EXPECT_TRUE(ListLevel::instance->showing);
    EXPECT_EQ(level(), nullptr) << "the level is cleared";
    // Level 1 is the current one; its cell starts it.
    Down({-3.75f, 5.3f});
    Up({-3.75f, 5.3f});
    RunSeconds(0.1f);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
    ASSERT_NE(level(), nullptr);
    EXPECT_TRUE(gc()->IsPlaying);
}

}  // namespace

namespace {

TEST_F(Rules, ALevelWithoutATemplateLeadsToTheLevelList) {
    Boot(1);
    GameManager::Instance()->ChangeLevel(81);  // past the last level: no such template
    gc()->OnReplay();
    Frame();
    EXPECT_FALSE(gc()->IsPlaying);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
    EXPECT_TRUE(log.Contains("level 81 cannot be played"));
    EXPECT_TRUE(ToastUtil::currentClone);
}

}  // namespace
