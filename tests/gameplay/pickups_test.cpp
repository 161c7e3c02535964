// Pickups: who collects which kind, once only, and how they gate the win.
#include <algorithm>

#include "gameplay/game_world.h"
#include "level_objects/pickups/item_coin_group.h"
#include "level_objects/pickups/item_normal.h"
#include "level_objects/pickups/item_star_group.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

// Builds single, coin and star pickups in a booted level and checks which touching bodies collect
// them, what the level's icon or slots show and when, and how a coin decides between win and lose.
// AddPickup assembles a pickup from trigger discs and registers it with the level. Probe makes a
// tagged body, and Touch carries it to a spot and back to its parking place. Boot has to come
// first, since the helpers hang their objects under the running level. The tests read isActivated
// as true until the pickup is collected and false from then on.
enum class Kind { Single, Coin, Star };

class Pickups : public GameWorld {
protected:
    // A trigger disc with `T` under the running level, woken once set up.
    template <class T>
    T* Disc(const char* name, engine::Vec2 at, engine::GameObject* parent, float radius = 0.3f) {
        // The disc is placed after it has its parent, so `at` is a world position whatever the
        // parent's own transform. With a parent given, the caller must already have made that
        // parent inactive and must wake it later.
        auto* o = engine::CreateObject(name);
        if (!parent) o->SetActive(false);  // woken once set up; a group wakes its own
        o->transform().SetParent(&(parent ? parent : level()->gameObject())->transform());
        o->transform().SetPosition({at, 0});
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = true;
        return o->AddComponent<T>();
    }
    void Wake(engine::Component* c) { c->gameObject()->SetActive(true); }

    // One pickup of `kind` made of `count` coins or stars starting at `at`,
    // 1.2 apart to the right, added to the level's pickups.
    Items* AddPickup(Kind kind, engine::Vec2 at, int count = 1) {
        Items* item = nullptr;
        if (kind == Kind::Single) {
            auto* single = Disc<ItemNormal>("Single", at, nullptr);
            Wake(single);
            item = single;
        } else if (kind == Kind::Coin) {
            auto* o = engine::CreateObject("Coins", level()->gameObject());
            // The group stays inactive until its list is complete, so whatever it does on waking
            // finds every coin and not a half-filled list.
            o->SetActive(false);
            auto* group = o->AddComponent<ItemCoinGroup>();
            for (int i = 0; i < count; ++i) {
                // Two coins starting at x = 1 stand at x = 1 and x = 2.2.
                auto* coin = Disc<CoinHandler>("Coin", {at.x + 1.2f * i, at.y}, o);
                group->listCoins.emplace_back(coin);
            }
            o->SetActive(true);
            item = group;
        } else {
            auto* o = engine::CreateObject("Stars", level()->gameObject());
            o->SetActive(false);
            auto* group = o->AddComponent<ItemStarGroup>();
            for (int i = 0; i < count; ++i) {
                group->liststars.emplace_back(Disc<StartHander>("Star", {at.x + 1.2f * i, at.y}, o));
                auto* slot = engine::CreateObject("Slot", o);
                // Slot i sits at x = -1 + i near the top of the view, so the first star's slot is
                // at x = -1 and the second's at x = 0.
                slot->transform().SetPosition({-1.0f + i, 8.2f, 0});
                auto* sprite = slot->AddComponent<engine::SpriteRenderer>();
                sprite->SetSprite("Items/star_slot");
                group->listItems.emplace_back(sprite);
                // The star, its slot and the slot's lit sprite are added in the same pass, so one
                // index serves all three lists; adding to one without the others would pair stars
                // with the wrong slots.
                group->listSpActive.push_back("Items/star_slot_lit");
            }
            o->SetActive(true);
            item = group;
        }
        // The Id is taken before the append, so it equals the pickup's index in the level's items:
        // the first pickup added to an empty list gets 0.
        item->Id = static_cast<int>(level()->items.size());
        level()->items.emplace_back(item);
        Frame();
        return item;
    }

    // A small kinematic body tagged `tag`, parked out of the way.
    engine::GameObject* Probe(const char* tag) {
        auto* o = engine::CreateObject("Probe");
        o->SetTag(tag);
        o->transform().SetPosition({-5, -9.5f, 0});
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        // Kinematic, so gravity does not pull the probe away from the spot a test puts it on.
        rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        o->AddComponent<engine::CircleCollider2D>()->radius = 0.2f;
        return o;
    }
    // Stays at the spot for 0.1 s, which is five physics steps of 0.02 s, then parks for as long.
    // Leaving ends the overlap, so a second Touch at the same place is a new contact.
    void Touch(engine::GameObject* probe, engine::Vec2 at) {
        probe->transform().SetPosition({at, 0});
        RunSeconds(0.1f);
        probe->transform().SetPosition({-5, -9.5f, 0});
        RunSeconds(0.1f);
    }
    // Counts over the whole list of effects played, so the figure is a running total: after a
    // second touch that does nothing it is still 1, not 0.
    int EatSounds() const {
        auto& e = Effects();
        return static_cast<int>(std::count(e.begin(), e.end(), "sfx_eat_item"));
    }
};

struct ToucherCase {
    Kind kind;
    const char* tag;
    // True stands for two results at once: isActivated has gone false and the eating sound was
    // played exactly once.
    bool collects;
};

class PickupToucher : public Pickups, public ::testing::WithParamInterface<ToucherCase> {};

// The body collects every kind; a hand or an arm collects coins only, and so
// does anything else that reaches a coin. A second touch does nothing.
TEST_P(PickupToucher, CollectsOnceOrNotAtAll) {
    const ToucherCase c = GetParam();
    Boot(1);
    Items* item = AddPickup(c.kind, {3, -6});
    engine::GameObject* probe = Probe(c.tag);
    RunSeconds(0.2f);  // the stars learn their slots
    Touch(probe, {3, -6});
    RunSeconds(0.6f);  // the flight ends
    EXPECT_EQ(!item->isActivated, c.collects);
    EXPECT_EQ(EatSounds(), c.collects ? 1 : 0);

    Touch(probe, {3, -6});
    RunSeconds(0.6f);
    EXPECT_EQ(EatSounds(), c.collects ? 1 : 0) << "a collected pickup is not collected again";
    EXPECT_EQ(!item->isActivated, c.collects);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickupToucher,
    ::testing::Values(ToucherCase{Kind::Single, "Player", true}, ToucherCase{Kind::Single, "Hand", false},
                      ToucherCase{Kind::Single, "Arm", false}, ToucherCase{Kind::Coin, "Player", true},
                      ToucherCase{Kind::Coin, "Hand", true}, ToucherCase{Kind::Coin, "Arm", true},
                      ToucherCase{Kind::Coin, "Untagged", true}, ToucherCase{Kind::Star, "Player", true},
                      ToucherCase{Kind::Star, "Hand", false}, ToucherCase{Kind::Star, "Arm", false}));

TEST_F(Pickups, CoinGroupIsCollectedWithItsLastCoinAndTurnsTheIconAtOnce) {
    Boot(1);
    // The level gets an icon of the test's own, so the sprite before, the sprite after and the
    // place the coin flies to are all known here.
    auto* icon = engine::CreateObject("ItemIcon", level()->gameObject())->AddComponent<engine::SpriteRenderer>();
    icon->SetSprite("Items/item_icon");
    icon->transform().SetPosition({0, 7.6f, 0});
    level()->spItems = icon;
    level()->spItemActive = "Items/item_icon_active";
    auto* group = static_cast<ItemCoinGroup*>(AddPickup(Kind::Coin, {1, -6}, 2));
    engine::GameObject* probe = Probe("Hand");

    // The probe's radius of 0.2 and the coin's 0.3 meet within 0.5, and the coins are 1.2 apart,
    // so this touch reaches the first coin only.
    Touch(probe, {1, -6});
    EXPECT_TRUE(group->isActivated) << "one coin of two";
    EXPECT_EQ(icon->sprite(), "Items/item_icon");
    CoinHandler* first = group->listCoins[0].get();
    // A coin keeps its own flag: the first one is taken while the group as a whole still counts as
    // uncollected.
    EXPECT_FALSE(first->isActive);

    // The probe is placed by hand because Touch would run a fixed 0.2 s; the checks below need the
    // very frame in which the group is collected. The second coin is at 1 + 1.2 = 2.2.
    probe->transform().SetPosition({2.2f, -6, 0});
    RunUntil([&] { return !group->isActivated; }, 0.5f);
    EXPECT_FALSE(group->isActivated);
    EXPECT_EQ(icon->sprite(), "Items/item_icon_active") << "at once, before the coin arrives";
    CoinHandler* last = group->listCoins[1].get();
    EXPECT_TRUE(last->gameObject()->activeSelf()) << "still flying";
    RunSeconds(0.6f);
    EXPECT_FALSE(last->gameObject()->activeSelf());
    engine::Vec3 p = last->transform().position(), at = icon->transform().position();
    EXPECT_NEAR(p.x, at.x, 1e-3f);
    EXPECT_NEAR(p.y, at.y, 1e-3f) << "it flew to the item icon";
    // The coin ends its flight with a local scale of 0.4.
    EXPECT_NEAR(last->transform().localScale().x, 0.4f, 1e-3f);
}

TEST_F(Pickups, SinglePickupTurnsTheIconWhenItArrives) {
    Boot(1);
    auto* icon = engine::CreateObject("ItemIcon", level()->gameObject())->AddComponent<engine::SpriteRenderer>();
    icon->SetSprite("Items/item_icon");
    icon->transform().SetPosition({0, 7.6f, 0});
    level()->spItems = icon;
    level()->spItemActive = "Items/item_icon_active";
    Items* item = AddPickup(Kind::Single, {3, -6});
    engine::GameObject* probe = Probe("Player");
    probe->transform().SetPosition({3, -6, 0});
    // Stops in the frame of collection, which makes t0 the start of the flight. Unlike the coin
    // group, the single pickup must still show the old icon at this moment.
    ASSERT_TRUE(RunUntil([&] { return !item->isActivated; }, 0.5f));
    float t0 = T();
    EXPECT_EQ(icon->sprite(), "Items/item_icon");
    ASSERT_TRUE(RunUntil([&] { return icon->sprite() == "Items/item_icon_active"; }, 1));
    // Both moments are seen only at the end of a frame, so the half second is allowed to be three
    // frames off.
    EXPECT_NEAR(T() - t0, 0.5f, 3 * kFrame);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(Pickups, LastStarCountsOnlyOnceItHasArrived) {
    Boot(1);
    auto* group = static_cast<ItemStarGroup*>(AddPickup(Kind::Star, {3, -6}));
    RunSeconds(0.1f);
    engine::GameObject* probe = Probe("Player");
    probe->transform().SetPosition({3, -6, 0});
    StartHander* star = group->liststars[0].get();
    ASSERT_TRUE(RunUntil([&] { return !star->isActive; }, 0.5f));
    // The two waits straddle the arrival: 0.3 s after the touch the star is in flight, and 0.6 s
    // after it the group is collected and the slot lit.
    RunSeconds(0.3f);
    EXPECT_TRUE(group->isActivated) << "the star is still on its way";
    EXPECT_EQ(group->listItems[0]->sprite(), "Items/star_slot");
    RunSeconds(0.3f);
    EXPECT_FALSE(group->isActivated);
    EXPECT_EQ(group->listItems[0]->sprite(), "Items/star_slot_lit");
    EXPECT_NEAR(star->transform().position().x, -1, 1e-3f) << "each star flies to its own slot";
}

TEST_F(Pickups, SinglePickupHoversWithinItsTurningPoints) {
    Boot(1);
    auto* item = static_cast<ItemNormal*>(AddPickup(Kind::Single, {3, -6}));
    // Both start beyond the reachable heights on the wrong side, so the first sample replaces
    // them.
    float lo = 100, hi = -100;
    for (int i = 0; i < 300; ++i) {
        Frame();
        float y = item->transform().localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    const float step = 0.02f;  // one physics step at speed 1
    // The turn may come up to one step late, so the highest point allowed is -6 + 0.2 + 0.02 =
    // -5.78, with 1e-4 more for rounding. The two checks after the limits demand that the pickup
    // really comes within 0.01 of each turning point, which one standing still would fail.
    EXPECT_LE(hi, -6 + 0.2f + step + 1e-4f);
    EXPECT_GE(lo, -6 - 0.2f - step - 1e-4f);
    EXPECT_GT(hi, -6 + 0.19f);
    EXPECT_LT(lo, -6 - 0.19f);
}

// Reaching the goal wins only with every pickup collected, whichever way it is
// reached; a coin the hand sweeps up on its way to the goal counts.
struct GateCase {
    const char* name;
    int level;
    engine::Vec2 coin;  // where the level's one coin is
    bool collectFirst;  // a hand picks it up before the goal is reached
    bool wins;
};

class WinGate : public Pickups, public ::testing::WithParamInterface<GateCase> {};

TEST_P(WinGate, WinsOnlyWithEveryPickup) {
    const GateCase c = GetParam();
    Boot(c.level);
    AddPickup(Kind::Coin, c.coin);
    // Touch also parks the hand again, so the probe is out of the way before the drags begin.
    if (c.collectFirst) Touch(Probe("Hand"), c.coin);
    // The drags fit the two levels in use, 1 and 5; a case with another level would get those of
    // level 5. In level 1 the second drag runs down x = 1.5 from y = 4 to 0.5 and so passes the
    // coin that GoalCoinOnTheWay puts at y = 2.2.
    if (c.level == 1) {
        Drag({-1.5f, 4}, {-1.5f, 0.5f});
        Drag({1.5f, 4}, {1.5f, 0.5f});
    } else {
        Drag({-4, 5}, {0.5f, 6});
        RunSeconds(1);
        Drag({-2, 5}, {3, 5.5f});
        RunSeconds(1);
        Drag({3, 5.5f}, {4.2f, 3});
    }
    // Waits for either outcome, so a wrong result shows up as a mismatch below and not as a
    // timeout.
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }, 8));
    EXPECT_EQ(gc()->lastOutcome, c.wins ? GameController::Outcome::Win : GameController::Outcome::Lose);
    std::string pose = PoseAnimation();
    EXPECT_NE(pose.find(c.wins ? "-win" : "-lose"), std::string::npos) << pose;
}

INSTANTIATE_TEST_SUITE_P(Cases, WinGate,
                         ::testing::Values(GateCase{"GoalWithCoinLeft", 1, {4, -7}, false, false},
                                           GateCase{"GoalWithCoinCollected", 1, {4, -7}, true, true},
                                           GateCase{"GoalCoinOnTheWay", 1, {1.5f, 2.2f}, false, true},
                                           GateCase{"FallWithCoinLeft", 5, {-4, -8}, false, false},
                                           GateCase{"FallWithCoinCollected", 5, {-4, -8}, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The first level of the run places its item icon where the play screen
// keeps it, and fades it in; the nodes' fade at the end hides it.
TEST_F(Pickups, TheFirstLevelsItemIconSitsOnThePlayScreen) {
    Boot(27);
    RunSeconds(1.2f);
    auto* icon = level()->spItems.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->gameObject()->activeInHierarchy());
    EXPECT_NEAR(icon->transform().position().x, gc()->ItemPos.x, 1e-4f);
    EXPECT_NEAR(icon->transform().position().y, gc()->ItemPos.y, 1e-4f);
    EXPECT_GT(gc()->ItemPos.y, 5) << "under the title, not in the middle of the screen";
    EXPECT_NEAR(icon->color().a, 1, 1e-3f);
    // No frame runs between this call and the check, so the icon has to be hidden within the call
    // itself.
    level()->HideAllNode();
    EXPECT_FALSE(icon->gameObject()->activeSelf());
}

}  // namespace
