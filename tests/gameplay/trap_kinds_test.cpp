// What each trap kind does by itself: its reaction to a catch and to a win,
// the saw's shuttle, the laser's path, the bombs' drop and explosion.
#include <ostream>

#include "gameplay/trap_world.h"
#include "level_objects/traps/character_traps.h"
#include "level_objects/traps/plain_traps.h"
#include "level_objects/traps/trap_boom.h"
#include "level_objects/traps/trap_lazer.h"
#include "level_objects/traps/trap_saw_blade.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/preset.h"

namespace {

class TrapKinds : public TrapWorld {
protected:
    // Gives the name of the animation on track 0, or an empty string when the track is idle, so a
    // comparison then fails with a readable message and nothing null is dereferenced.
    static std::string Playing(skeleton::SkeletonAnimation* s) {
        auto entry = s->state().GetCurrent(0);
        return entry ? std::string(entry->animationName()) : "";
    }
};

// The state a character trap shows: its animation and speed, and the props.
struct Shown {
    std::string animation;
    float timeScale;
};

TEST_F(TrapKinds, CharactersWaitCatchAndAreBeaten) {
    enum class Then { Catch, Win };
    struct Case {
        const char* prefab;
        Then then;
        // Two samples tell an immediate change from a delayed one: the father still waits right
        // after the catch and shows it 0.6 s later, while the police show it at once.
        Shown at0, at06;  // just after the call, and 0.6 s later
    };
    const Case cases[] = {
        {"Teacher", Then::Catch, {"wait", 0}, {"catch", 0}},  // frozen on the first pose of her catch
        {"Teacher", Then::Win, {"beaten", 1}, {"beaten", 1}}, {"Father", Then::Catch, {"wait", 1}, {"catch", 1}},
        {"Father", Then::Win, {"beaten", 1}, {"beaten", 1}},  {"Guard", Then::Catch, {"wait", 1}, {"catch", 1}},
        {"Guard", Then::Win, {"beaten", 1}, {"beaten", 1}},   {"Police", Then::Catch, {"catch", 1}, {"catch", 1}},
        {"Police", Then::Win, {"beaten", 1}, {"beaten", 1}},
    };
    Boot(1);
    for (const Case& c : cases) {
        auto* t = Place<CharacterTrap>(c.prefab, {0, -8}, false);
        ASSERT_NE(t, nullptr);
        RunSeconds(0.1f);
        EXPECT_EQ(Playing(t->skeleton.get()), "wait") << c.prefab << " waits from creation";
        // Puts the skeleton in the frozen state first, so the expected speed of 1 proves that the
        // reaction set it running again. The teacher's catch is the exception and stays at 0.
        t->Pause(true);
        EXPECT_EQ(t->skeleton->timeScale, 0) << c.prefab;
        c.then == Then::Catch ? t->ActiveTrap() : t->Deactivate();
        EXPECT_FALSE(t->isActivated);
        EXPECT_EQ(Playing(t->skeleton.get()), c.at0.animation) << c.prefab;
        EXPECT_EQ(t->skeleton->timeScale, c.at0.timeScale) << c.prefab;
        RunSeconds(0.6f);
        EXPECT_EQ(Playing(t->skeleton.get()), c.at06.animation) << c.prefab;
        EXPECT_EQ(t->skeleton->timeScale, c.at06.timeScale) << c.prefab;
        // The cases share one level, so each trap is removed before the next is placed on the same
        // spot.
        engine::Destroy(t->gameObject());
    }
}

TEST_F(TrapKinds, PropsOnCatchAndOnWin) {
    Boot(1);
    // The father's cover fades in 0.2 s on a catch and on a win; he turns round only on a win.
    for (bool win : {false, true}) {
        auto* f = Place<TrapFather>("Father", {0, -8}, false);
        RunSeconds(0.05f);
        ASSERT_TRUE(f->hide->activeSelf());
        // Read before the reaction. A turn shows as a change of sign of the horizontal scale, with
        // the size kept.
        float sx = f->skeleton->transform().localScale().x;
        win ? f->Deactivate() : f->ActiveTrap();
        RunSeconds(0.1f);
        EXPECT_TRUE(f->hide->activeSelf()) << "still fading";
        // Brings the total to 0.25 s, just past the 0.2 s fade. The cover is switched off only
        // when the fade has ended, so at 0.1 s it was still active.
        RunSeconds(0.15f);
        EXPECT_FALSE(f->hide->activeSelf()) << "gone after 0.2 s";
        EXPECT_EQ(f->skeleton->transform().localScale().x, win ? -sx : sx);
    }
    // The police hat is hidden from creation and fades in only on a win.
    for (bool win : {false, true}) {
        auto* p = Place<TrapPolice>("Police", {0, -8}, false);
        RunSeconds(0.05f);
        EXPECT_FALSE(p->hat->gameObject()->activeSelf());
        win ? p->Deactivate() : p->ActiveTrap();
        RunSeconds(0.1f);
        // On a win the hat is switched on at the start of its fade, not at the end, so it is
        // already active here with an alpha below 1.
        EXPECT_EQ(p->hat->gameObject()->activeSelf(), win);
        if (win) {
            EXPECT_LT(p->hat->color().a, 1.0f) << "fading in";
        }
        RunSeconds(0.15f);
        if (win) {
            EXPECT_FLOAT_EQ(p->hat->color().a, 1.0f);
        }
    }
    // The guard shows his loose papers either way; his dog tells a catch from a win.
    for (bool win : {false, true}) {
        auto* g = Place<TrapSercurity>("Guard", {0, -8}, false);
        RunSeconds(0.05f);
        // The guard starts with one picture of the papers and one of the dog. The reaction swaps
        // each for another, and of the two later dogs exactly one may show.
        EXPECT_TRUE(g->pagebe->activeSelf() && g->dogbe->activeSelf());
        EXPECT_FALSE(g->pagewin->activeSelf() || g->doglose->activeSelf() || g->dogwin->activeSelf());
        win ? g->Deactivate() : g->ActiveTrap();
        RunSeconds(0.6f);
        EXPECT_FALSE(g->pagebe->activeSelf());
        EXPECT_TRUE(g->pagewin->activeSelf());
        EXPECT_FALSE(g->dogbe->activeSelf());
        EXPECT_EQ(g->doglose->activeSelf(), !win);
        EXPECT_EQ(g->dogwin->activeSelf(), win);
    }
    // Fire goes out only on a win.
    for (bool win : {false, true}) {
        auto* fire = Place<TrapFire>("Fire", {0, -8}, false);
        win ? fire->Deactivate() : fire->ActiveTrap();
        // Checked without running a frame: the fire goes out within the call itself.
        EXPECT_EQ(fire->fire->activeSelf(), !win);
    }
    // The spider freezes on the hit and stays frozen when it catches.
    auto* spider = Place<TrapSpider>("Spider", {0, -8}, false);
    // Most of the character traps above resume after a pause; the spider's catch must leave the
    // speed at 0, even after the delay in which the others change.
    spider->Pause(true);
    spider->ActiveTrap();
    RunSeconds(0.6f);
    EXPECT_EQ(spider->skeleton->timeScale, 0);
}

TEST_F(TrapKinds, AWinDeactivatesEveryListedTrap) {
    Boot(1);
    auto* fire = Place<TrapFire>("Fire", {-4, -8});
    auto* police = Place<TrapPolice>("Police", {3, -7});
    // Bringing both hands down to their goals wins the level, so the deactivation comes from the
    // game itself and not from a direct call.
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    Drag({1.5f, 4}, {1.5f, 0.5f});
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
    // The flame going out and the hat appearing happen only on a win and never on a catch, so they
    // prove which of the two reactions the traps received.
    EXPECT_FALSE(fire->fire->activeSelf());
    EXPECT_TRUE(police->hat->gameObject()->activeSelf());
}

TEST_F(TrapKinds, SawBladeShuttles) {
    Boot(1);
    auto* saw = Place<TrapSawBlade>("SawBlade", {0, -8});
    // Prefab track: from (-2, 0) to (2, 0) about its root, 4 units at 1 unit a second.
    engine::GameObject* blade = saw->Skeleton.get();
    RunSeconds(0.02f);
    EXPECT_NEAR(Pos(blade->GetComponent<engine::Rigidbody2D>()).y, -8, 1e-4);
    EXPECT_EQ(blade->transform().localScale().y, 1) << "travelling right";
    RunSeconds(1.0f);
    // After about 1.02 s at 1 unit a second the blade is at -2 + 1.02 = -0.98.
    EXPECT_NEAR(blade->transform().position().x, -1.0f, 0.05f);
    RunSeconds(3.2f);
    // About 4.22 s have passed: 4 s to reach the right end and 0.22 s back, so x is about 2 - 0.22
    // = 1.78.
    EXPECT_NEAR(blade->transform().position().x, 1.8f, 0.1f) << "back from the end";
    EXPECT_FALSE(saw->forward);
    // The blade turns by half a circle to face left, which would leave it upside down; the
    // negative vertical scale sets it upright again.
    EXPECT_EQ(blade->transform().localScale().y, -1) << "travelling left";
    // Half a turn may be reported as 180 or as -180, so only the size is compared.
    EXPECT_NEAR(std::abs(blade->transform().rotation()), 180, 0.01f) << "facing its way";
    // It stops where it catches.
    saw->ActiveTrap();
    float x = blade->transform().position().x;
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(blade->transform().position().x, x);

    // A win stops it and its spin.
    auto* other = Place<TrapSawBlade>("SawBlade", {0, -6});
    RunSeconds(0.3f);
    other->Deactivate();
    x = other->Skeleton->transform().position().x;
    // The spinning part is a child with a rotation of its own, so stopping the travel does not by
    // itself stop the spin. Both are read after Deactivate and must not change.
    float spin = other->Skeleton->transform().Find("Spin")->rotation();
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(other->Skeleton->transform().position().x, x);
    EXPECT_FLOAT_EQ(other->Skeleton->transform().Find("Spin")->rotation(), spin);
}

TEST_F(TrapKinds, SawWithCoincidentEndsStaysPut) {
    Boot(1);
    // Built by hand and not with Place because both ends have to be moved before InIt is called on
    // the saw.
    engine::GameObject* o = engine::templates::Instantiate("Prefabs/Traps/SawBlade", level()->gameObject());
    auto* saw = o->GetComponent<TrapSawBlade>();
    saw->pos0->transform().SetLocalPosition({1, 0, 0});
    saw->pos1->transform().SetLocalPosition({1, 0, 0});
    o->transform().SetPosition({0, -8, 0});
    saw->InIt();
    for (int i = 0; i < 30; ++i) {
        Frame();
        // With both ends at one point the direction of travel has no length, and normalising it
        // carelessly would give NaN. NaN fails this comparison, and checking on each frame also
        // catches a jump that comes back.
        EXPECT_NEAR(saw->Skeleton->transform().position().x, 1, 1e-5);
    }
}

TEST_F(TrapKinds, SawStopsWhileTheLevelEnds) {
    Boot(1);
    auto* saw = Place<TrapSawBlade>("SawBlade", {0, -8});
    RunSeconds(0.5f);
    gc()->IsEnding = true;
    float x = saw->Skeleton->transform().position().x;
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(saw->Skeleton->transform().position().x, x);
    // The ending level holds the saw without clearing its own flag, unlike a catch or a win, which
    // act on the saw itself.
    EXPECT_TRUE(saw->isMove) << "frozen, not stopped";
}

// A laser pointed at the character, straight or off a mirror.
struct Beam {
    const char* what;
    engine::Vec2 laser;
    float rotation;
    bool mirror;
    engine::Vec2 mirrorAt;
    float mirrorRotation;
    size_t points;
};

std::ostream& operator<<(std::ostream& os, const Beam& c) { return os << c.what; }

class LaserBeam : public TrapKinds, public ::testing::WithParamInterface<Beam> {};

TEST_P(LaserBeam, StopsInsideTheCharacter) {
    const Beam& c = GetParam();
    Boot(1);
    if (c.mirror) {
        engine::GameObject* m = engine::templates::Instantiate("Prefabs/Traps/Mirror", level()->gameObject());
        m->transform().SetPosition({c.mirrorAt.x, c.mirrorAt.y, 0});
        m->transform().SetLocalScale({2, 1, 1});
        m->transform().SetRotation(c.mirrorRotation);
    }
    auto* laser = Place<TrapLazer>("Laser", c.laser);
    float rotation = c.rotation;
    if (c.mirror) {
        // Aimed at the body's mirror image behind the mirror's face.
        engine::Vec2 body = player()->body->transform().position().xy();
        // The reflecting face lies 0.11 above the mirror's centre, here at -5 + 0.11 = -4.89.
        // Aiming by the centre would shift the bounce.
        float face = c.mirrorAt.y + 0.11f;
        // A beam aimed at the mirror image reaches the real body after the bounce. Only y is
        // mirrored, so this holds for a level mirror alone. A body at y = 3, for example, would
        // have its image at 2 * -4.89 - 3 = -12.78.
        engine::Vec2 image{body.x, 2 * face - body.y};
        rotation = std::atan2(image.y - c.laser.y, image.x - c.laser.x) * engine::kRad2Deg;
    }
    laser->transform().SetRotation(rotation);
    // The laser clears isShoot once its beam has met the character, so this waits for the beam to
    // be fixed.
    ASSERT_TRUE(RunUntil([&] { return !laser->isShoot; }, 1)) << c.what;
    ASSERT_EQ(laser->targets.size(), c.points) << c.what;
    // The end lies 0.5 past where the last segment meets the character.
    engine::Vec2 a = laser->targets[c.points - 2], end = laser->targets.back();
    engine::Vec2 heading = (end - a).Normalized();
    engine::RaycastHit2D hit;
    // The ray repeats the last segment independently of the laser and passes over colliders that
    // are not the character, such as the mirror, until it finds the first one that is.
    for (auto& h : engine::Physics2D::RaycastAll(a, heading, 30))
        if (Trap::IsCharacter(*h.collider)) {
            hit = h;
            break;
        }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_NEAR(engine::Vec2::Distance(hit.point, end), 0.5f, 0.02f) << c.what;
    // The beam stays put and its collider catches the character.
    auto fixed = laser->targets;
    // Meeting the character with the ray does not end the level; the contact with the beam's edge
    // collider does, a few physics steps later.
    ASSERT_TRUE(RunUntil([&] { return gc()->IsEnding; }, 0.2f)) << c.what;
    RunSeconds(0.2f);
    EXPECT_EQ(laser->targets, fixed);
    EXPECT_EQ(laser->edgeCollider2D->pointCount(), static_cast<int>(c.points));
}

INSTANTIATE_TEST_SUITE_P(Paths, LaserBeam,
                         ::testing::Values(Beam{"straight at the body", {-5, 3.3f}, 0, false, {}, 0, 2},
                                           Beam{"off a mirror below", {-5, -3}, 0, true, {-3, -5}, 0, 3}));

TEST_F(TrapKinds, LaserReflectsUpToItsLimitAndReachesItsLength) {
    Boot(1);
    // Between two mirrors, away from the character: start, two bounces at most.
    for (float y : {-9.0f, -6.0f}) {
        engine::GameObject* m = engine::templates::Instantiate("Prefabs/Traps/Mirror", level()->gameObject());
        m->transform().SetPosition({0, y, 0});
        m->transform().SetLocalScale({5, 1, 1});
    }
    auto* laser = Place<TrapLazer>("Laser", {-5, -7.5f});
    laser->transform().SetRotation(-30);
    RunSeconds(0.1f);
    // The start and two bounces. The path ends on the last bounce with no further segment, and as
    // no character was met the laser keeps shooting.
    EXPECT_EQ(laser->targets.size(), 3u);
    EXPECT_TRUE(laser->isShoot);
    EXPECT_NEAR(laser->targets[1].y, -9 + 0.11f, 0.02f) << "the first bounce on the lower mirror";

    // Nothing in the way: one straight segment of maxLength.
    auto* free = Place<TrapLazer>("Laser", {-5, -3});
    free->transform().SetRotation(180);
    RunSeconds(0.05f);
    // With nothing to hit, the beam still gets an end point, at maxLength from its start.
    ASSERT_EQ(free->targets.size(), 2u);
    EXPECT_NEAR(engine::Vec2::Distance(free->targets[0], free->targets[1]), free->maxLength, 1e-3);
}

// The beam follows its emitter when it turns or moves, and the drawn line and
// the collider hold the beam's points in their own spaces.
TEST_F(TrapKinds, LaserFollowsItsEmitterAndDrawsWhereItShoots) {
    Boot(1);
    auto* laser = Place<TrapLazer>("Laser", {-5, -3});
    // The laser hangs under a parent, so moving that parent later changes the laser's place in the
    // world while its own local position stays the same.
    engine::GameObject* holder = laser->gameObject()->parent();
    laser->transform().SetRotation(180);
    auto* line = laser->GetComponent<engine::LineRenderer>();
    // Compares what is drawn and what collides with the beam's world points. An ASSERT in here
    // leaves only the lambda, not the test, and needs it to return nothing.
    auto expectDrawn = [&](const char* when) {
        ASSERT_EQ(line->positionCount(), static_cast<int>(laser->targets.size())) << when;
        ASSERT_EQ(laser->edgeCollider2D->pointCount(), static_cast<int>(laser->targets.size())) << when;
        for (size_t i = 0; i < laser->targets.size(); ++i) {
            engine::Vec3 world{laser->targets[i].x, laser->targets[i].y, 0};
            // A line that does not use world space needs its points relative to its own transform.
            // The edge collider's points are local in either case.
            engine::Vec3 drawn = line->useWorldSpace() ? world : line->transform().InverseTransformPoint(world);
            EXPECT_EQ(line->GetPosition(static_cast<int>(i)), drawn) << when << " point " << i;
            EXPECT_EQ(laser->edgeCollider2D->points[i],
                      laser->edgeCollider2D->transform().InverseTransformPoint(world).xy())
                << when << " point " << i;
        }
    };
    RunSeconds(0.05f);
    ASSERT_EQ(laser->targets.size(), 2u);
    EXPECT_NEAR(laser->targets[1].x, laser->targets[0].x - laser->maxLength, 1e-3) << "pointing left";
    expectDrawn("at first");

    laser->transform().SetRotation(-90);  // its start and aim turn with it
    // One frame has to be enough: the beam is worked out anew as the emitter turns, not only when
    // it first shoots.
    Frame();
    EXPECT_NEAR(laser->targets[0].x, -5, 1e-3);
    EXPECT_NEAR(laser->targets[1].y, laser->targets[0].y - laser->maxLength, 1e-3) << "pointing down";
    expectDrawn("turned");

    holder->transform().SetPosition({-4, -2, 0});  // a parent moves
    // Switched while the parent is away from the origin, so local and world points differ and a
    // line still given world points would fail.
    line->SetUseWorldSpace(false);
    Frame();
    EXPECT_NEAR(laser->targets[0].x, -4, 1e-3);
    // The beam starts 0.45 ahead of the emitter along its aim. Pointing down from y = -2, that is
    // -2.45, with x unchanged.
    EXPECT_NEAR(laser->targets[0].y, -2 - 0.45f, 1e-3);
    expectDrawn("carried, drawn in its own space");
}

// A belt moved while its bombs ride carries them along, and they go on to
// its drop point where it is now.
TEST_F(TrapKinds, BombsHeadForTheDropPointOfAMovedBelt) {
    Boot(1);
    engine::GameObject* belt = engine::templates::Instantiate("Prefabs/Traps/BombConveyor", level()->gameObject());
    belt->transform().SetPosition({0, -7, 0});
    auto* conveyor = belt->GetComponent<MoveBoom>();
    RunSeconds(0.5f);
    // Held from the start because the belt's own boom2 passes to the next bomb once this one
    // drops.
    engine::Handle<TrapBoom> front = conveyor->boom2;
    ASSERT_TRUE(front);
    belt->transform().SetPosition({0, -6, 0});
    RunSeconds(1);
    // The bomb has moved up with the belt and keeps to its new height. A drop point remembered
    // from before the move would pull it back towards -7.
    EXPECT_NEAR(Pos(front.get()).y, -6, 1e-3) << "along the belt, not down to where its end was";
    float x = Pos(front.get()).x;
    RunSeconds(0.5f);
    // Half a second at 0.3 units a second gives 0.15: the ride goes on at its usual speed after
    // the move.
    EXPECT_NEAR(Pos(front.get()).x - x, 0.15f, 0.02f);
}

TEST_F(TrapKinds, BombsRideDropExplodeAndGo) {
    Boot(1);
    engine::GameObject* belt = engine::templates::Instantiate("Prefabs/Traps/BombConveyor", level()->gameObject());
    belt->transform().SetPosition({0, -7, 0});
    auto* conveyor = belt->GetComponent<MoveBoom>();
    // The belt's two bombs are read only after it has run for a frame.
    Frame();
    engine::Handle<TrapBoom> front = conveyor->boom2, rear = conveyor->boom1;
    ASSERT_TRUE(front && rear);
    EXPECT_EQ(Playing(front->skeleton.get()), "idle");
    float x0 = Pos(front.get()).x;
    RunSeconds(1);
    EXPECT_NEAR(Pos(front.get()).x - x0, 0.3f, 0.02f) << "0.3 units a second";
    // The front bomb reaches the drop point (1.4 - 0.1 away at the start).
    float dropped = When([&] { return !front->GetComponent<engine::Rigidbody2D>()->isKinematic(); }, 6);
    EXPECT_EQ(conveyor->boom2.get(), rear.get()) << "the rear bomb moves up";
    ASSERT_TRUE(conveyor->boom1) << "a new bomb at the start";
    EXPECT_NEAR(Pos(conveyor->boom1.get()).x, -2, 0.02f);
    EXPECT_NEAR(Pos(conveyor->boom1.get()).y, -7, 0.02f);
    float fallen = Pos(front.get()).y;
    RunSeconds(0.5f);
    EXPECT_LT(Pos(front.get()).y, fallen - 0.5f) << "it falls";
    // Both times count from the drop and not from the landing: the explosion comes 2 s after it
    // and the removal 3 s after it, so the blast lasts 1 s.
    float exploded = When([&] { return Playing(front->skeleton.get()) == "no"; }, 3);
    EXPECT_NEAR(exploded - dropped, 2.0f, 1.5f * kFrame);
    EXPECT_TRUE(front->GetComponent<engine::Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(front->collider->enabled()) << "the blast still catches";
    // The handle turns empty when the bomb is destroyed, which is how the removal is seen without
    // touching a dead object.
    float gone = When([&] { return !front; }, 2);
    EXPECT_NEAR(gone - dropped, 3.0f, 1.5f * kFrame);
}

TEST_F(TrapKinds, ABombThatCatchesExplodesAtOnceAndStays) {
    Boot(1);
    auto* bomb = Place<TrapBoom>("Bomb", {0, -8});
    engine::Handle<TrapBoom> h = bomb;
    // Starts the bomb's own countdown first, so that the catch has to call off a removal that is
    // already pending.
    bomb->StartDestroy();
    RunSeconds(0.3f);
    bomb->ActiveTrap();
    EXPECT_TRUE(Played("sfx_bomb"));
    EXPECT_EQ(Playing(bomb->skeleton.get()), "no");
    // Unlike a bomb that goes off by itself, whose blast can still catch, one that has caught the
    // character switches its collider off.
    EXPECT_FALSE(bomb->collider->enabled());
    // Together with the 0.3 s above this makes 3.8 s, beyond the 3 s after which a dropped bomb is
    // gone.
    RunSeconds(3.5f);
    EXPECT_TRUE(h) << "a bomb that caught the character is not destroyed";
}

}  // namespace
