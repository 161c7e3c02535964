// The contact rule every trap shares and the lose sequences that follow a
// catch, from the contact to the replay.
#include <ostream>

#include "gameplay/trap_world.h"
#include "level_objects/features/feature.h"
#include "level_objects/traps/character_traps.h"
#include "level_objects/traps/plain_traps.h"
#include "level_objects/traps/trap_boom.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

class TrapContact : public TrapWorld {};

TEST_F(TrapContact, CountsTheCharacterOnceAndNothingElse) {
    // The table stores which part touches, not a collider pointer, because the colliders exist
    // only after the Boot inside the loop and belong to that one run.
    enum class Part { Body, Hand, Arm, DragTarget };
    struct Case {
        const char* what;
        Part part;
        bool counts;
    };
    const Case cases[] = {
        {"the body", Part::Body, true},
        {"a hand", Part::Hand, true},
        {"an arm", Part::Arm, true},
        {"the drag target (untagged)", Part::DragTarget, false},
    };
    auto colliderOf = [&](Part p) -> engine::Collider2D* {
        switch (p) {
            case Part::Body: return BodyCollider();
            case Part::Hand: return HandCollider(left());
            case Part::Arm: return player()->rightEdgeCollider2D.get();
            case Part::DragTarget: return left()->pointMove->GetComponent<engine::Collider2D>();
        }
        // Reached only for a value outside the enum; the assertion in the loop then reports it
        // instead of dereferencing null.
        return nullptr;
    };
    for (const Case& c : cases) {
        // A counted hit leaves the level ending, which would block the hits of the following
        // cases, so each case plays in a world of its own.
        Boot(1);
        auto* spikes = Place<TrapNormal>("Spikes", {0, -8});
        auto* other = Place<TrapNormal>("Spikes", {3, -8});
        engine::Collider2D* touching = colliderOf(c.part);
        ASSERT_NE(touching, nullptr) << c.what;
        spikes->OnTriggerEnter2D(*touching);
        EXPECT_EQ(gc()->IsEnding, c.counts) << c.what;
        EXPECT_EQ(spikes->isActivated, !c.counts) << c.what;
        EXPECT_EQ(gc()->isInPact, c.counts) << c.what << ": the impact effect shows";
        // A second hit, on the same trap or another, is not counted.
        size_t sounds = Effects().size();
        spikes->OnTriggerEnter2D(*BodyCollider());
        other->OnTriggerEnter2D(*BodyCollider());
        // Checked only when the first touch counted. After the untagged drag target, the body's
        // touch is itself a first hit and rightly starts the ending.
        if (c.counts) {
            EXPECT_TRUE(other->isActivated) << c.what << ": the level is already ending";
            EXPECT_EQ(Effects().size(), sounds) << c.what;
        }
        // GoogleTest calls TearDown once, after the test body, so the loop has to clear the world
        // between boots itself. After the last case it therefore runs twice in a row, which it
        // must tolerate.
        TearDown();
    }
}

TEST_F(TrapContact, NoHitWhileEndingOrAfterAWin) {
    Boot(1);
    auto* spikes = Place<TrapNormal>("Spikes", {0, -8});
    // Set by hand with no contact, so the refusal can come only from the level's state: the trap
    // itself is still active.
    gc()->IsEnding = true;  // another outcome has begun
    spikes->OnTriggerEnter2D(*BodyCollider());
    EXPECT_TRUE(spikes->isActivated);
    EXPECT_FALSE(gc()->isInPact);
    TearDown();

    Boot(1);
    // Placed again because the earlier spikes belonged to the world that was just torn down.
    spikes = Place<TrapNormal>("Spikes", {0, -8});
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    Drag({1.5f, 4}, {1.5f, 0.5f});
    // The touch is timed between the deactivation of the traps and the end of the game. A trap
    // that still counted here would show its impact or turn the win into a loss.
    ASSERT_TRUE(RunUntil([&] { return !spikes->isActivated; }, 4)) << "the win deactivates the traps";
    spikes->OnTriggerEnter2D(*BodyCollider());
    EXPECT_FALSE(gc()->isInPact);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
}

// Real contacts through the physics: a hand dragged into a trap, and a trap
// moved onto the body; the dragged hand shows its hit only when a hand or an
// arm touched.
TEST_F(TrapContact, PhysicsContactsCountAndMarkTheDraggedHand) {
    Boot(1);
    Hazard<TrapNormal>({-3.5f, 2.5f}, 0.6f);
    Down({-1.5f, 4});
    // The hand covers 2.5 units in steps of 0.125, small enough to meet the trap on the way. The
    // loop stops at the first contact, so that the checks see the state right after the hit.
    for (int i = 1; i <= 20 && !gc()->IsEnding; ++i) Move(engine::Vec2::Lerp({-1.5f, 4}, {-3.5f, 2.5f}, i / 20.0f));
    ASSERT_TRUE(gc()->IsEnding) << "the dragged hand hit the trap";
    EXPECT_FALSE(level()->IsMoving) << "the drag ends";
    EXPECT_TRUE(left()->inpact->activeSelf()) << "the hand shows its hit";
    EXPECT_FALSE(right()->inpact->activeSelf());
    std::string head = HeadAnimation();
    EXPECT_TRUE(head == "z-lose1" || head == "z-lose2") << head;
    // The face and the sound share one random number. The prefix "z-lose" has six characters, so
    // substr(6) of "z-lose2" is "2" and the sound must end in "_2".
    EXPECT_TRUE(Played("sfx_dau_khi_cham_gai_" + head.substr(6)));
    TearDown();

    Boot(1);
    Down({-1.5f, 4});
    // A small move is enough to start the drag. The hand must be held while the body is hit, or
    // the check that no hand is marked would prove little.
    Move({-1.6f, 3.8f});
    ASSERT_TRUE(level()->IsMoving);
    // Created away from the character and then moved onto the body, so the contact comes from the
    // trap's movement and not from the hand's.
    auto* onBody = Hazard<TrapNormal>({0, -8}, 0.6f);
    onBody->transform().SetPosition(player()->body->transform().position());
    ASSERT_TRUE(RunUntil([&] { return gc()->IsEnding; }, 0.2f)) << "the body hit the trap";
    EXPECT_FALSE(left()->inpact->activeSelf()) << "a body hit marks no hand, even during a drag";
}

// From the contact to the replay, for each family, with and without the pain reaction.
struct Timeline {
    const char* what;
    const char* prefab;
    bool ignoreInpact;
    bool loose;         // a hand is already falling when the trap is hit
    float dispatch;     // after the hit
    float failure;      // failure step after the dispatch
    float end;          // OnEndGame after the dispatch
    bool featuresLose;  // the ending features show their lose state
    const char* face;   // head animation prefix after the failure step, or "" for none
};

std::ostream& operator<<(std::ostream& os, const Timeline& c) { return os << c.what; }

class TrapTimeline : public TrapWorld, public ::testing::WithParamInterface<Timeline> {};

TEST_P(TrapTimeline, FromContactToReplay) {
    const Timeline& c = GetParam();
    Boot(1);
    auto* feature = engine::CreateObject("Girl", level()->gameObject())->AddComponent<Feature>();
    // Listed before the hit so that the lose sequence finds it. Its isActivated flag later tells
    // whether the features were given their lose reaction.
    level()->endingFeatures.push_back(feature);
    Trap* trap = Place(c.prefab, {0, -8});
    trap->ignoreInpact = c.ignoreInpact;
    RunSeconds(0.6f);  // the character has settled into its resting face
    // Only the left hand is let go, and before the contact, so that the character counts as
    // falling from the hit onwards.
    if (c.loose) left()->SetRigidbodyKinematic(false, 3);

    trap->OnTriggerEnter2D(*BodyCollider());
    float hit = T();
    ASSERT_TRUE(gc()->IsEnding);
    EXPECT_TRUE(gc()->isInPact);
    // Either of the two pain sounds will do, as the choice is random. With ignoreInpact neither
    // may have played, though the impact effect checked above still shows.
    EXPECT_EQ(Played("sfx_dau_khi_cham_gai_1") || Played("sfx_dau_khi_cham_gai_2"), !c.ignoreInpact) << c.what;
    std::string head = HeadAnimation();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(head.rfind("z-lose", 0) == 0, !c.ignoreInpact) << c.what << ": " << head;

    // The impact flag going down marks the hand-over from the contact to the trap's own sequence,
    // and the later times are measured from it. Times are read from frame to frame, hence the
    // tolerance of one and a half frames.
    float handed = When([&] { return !gc()->isInPact; });
    EXPECT_NEAR(handed - hit, c.dispatch, 1.5f * kFrame) << c.what << ": the impact goes at the hand-over";
    EXPECT_FALSE(trap->isActivated);
    // Compared with the face read right after the hit, so it holds both for a pain face and for
    // the resting face kept under ignoreInpact.
    if (std::string(c.face).empty()) {
        EXPECT_EQ(HeadAnimation(), head) << c.what << ": no fall face";
    }
    float failed = When([&] { return Played("sfx_fail_sound"); });
    EXPECT_NEAR(failed - handed, c.failure, 1.5f * kFrame) << c.what;
    EXPECT_TRUE(node(0)->isHide) << c.what << ": the nodes fade";
    // Only the lose reaction clears the flag in a lost level play.
    EXPECT_EQ(!feature->isActivated, c.featuresLose) << c.what;
    if (!std::string(c.face).empty()) {
        std::string face = HeadAnimation();
        // Without its last character "z-roi3" is "z-roi", the prefix in the table. The digit is
        // the random variant and must lie between 1 and 4.
        EXPECT_EQ(face.substr(0, face.size() - 1), c.face) << c.what;
        EXPECT_GE(face.back(), '1');
        EXPECT_LE(face.back(), '4');
    }
    EXPECT_EQ(Count("sfx_fail_sound"), 1);
    float end = When([&] { return Ended(); });
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    EXPECT_NEAR(end - handed, c.end, 1.5f * kFrame) << c.what;
    // A handle and not a raw pointer: it goes empty when the level is destroyed, so a new level
    // that happens to get the same address is not taken for the old one.
    engine::Handle<Level> lost = level();
    ASSERT_TRUE(RunUntil([&] { return gc()->IsPlaying; }, 1.5f)) << "the level is replayed";
    EXPECT_NE(level(), lost.get());
}

// Rows come in pairs that change one thing. No pain reaction shortens only the wait before the
// dispatch, from 0.5 to 0.2 s. For spikes and thorns a character already falling brings the
// failure forward from 1.0 to 0.5 s and the end from 1.5 to 1.0 s; for the bomb only the end
// moves. The catchers take 2.0 s to the end.
INSTANTIATE_TEST_SUITE_P(
    Families, TrapTimeline,
    ::testing::Values(Timeline{"spikes, hanging", "Spikes", false, false, 0.5f, 1.0f, 1.5f, true, "z-roi"},
                      Timeline{"spikes, hanging, no pain", "Spikes", true, false, 0.2f, 1.0f, 1.5f, true, "z-roi"},
                      Timeline{"spikes, falling", "Spikes", false, true, 0.5f, 0.5f, 1.0f, true, ""},
                      Timeline{"thorns keep the features", "Thorns", false, false, 0.5f, 1.0f, 1.5f, false, "z-roi"},
                      Timeline{"thorns, falling", "Thorns", false, true, 0.5f, 0.5f, 1.0f, false, ""},
                      Timeline{"fire", "Fire", false, false, 0.5f, 1.0f, 1.5f, true, "z-roi"},
                      Timeline{"spider", "Spider", false, false, 0.5f, 1.0f, 1.5f, true, "z-roi"},
                      Timeline{"bomb, hanging", "Bomb", false, false, 0.5f, 0.5f, 1.5f, true, "z-roi"},
                      Timeline{"bomb, falling", "Bomb", false, true, 0.5f, 0.5f, 1.0f, true, ""},
                      Timeline{"teacher", "Teacher", false, false, 0.5f, 0.5f, 2.0f, true, ""},
                      Timeline{"police, no pain", "Police", true, false, 0.2f, 0.5f, 2.0f, true, ""}));

TEST_F(TrapContact, FallFamilyDropsTheCharacterAtTheDispatch) {
    Boot(1);
    Trap* spikes = Place("Spikes", {0, -8});
    spikes->OnTriggerEnter2D(*BodyCollider());
    float hit = T();
    // Kinematic hands hold their place; the fall begins when physics takes them over. They must
    // survive the contact itself and be released only by the trap's sequence.
    EXPECT_TRUE(left()->IsKinematic() && right()->IsKinematic()) << "still hanging until the dispatch";
    float fell = When([&] { return HandsLoose(); });
    EXPECT_NEAR(fell - hit, 0.5f, 1.5f * kFrame) << "both hands let go at once";
    EXPECT_TRUE(Played("sfx_roi_xuong_dich"));
}

TEST_F(TrapContact, BombShowsAPainFaceAtOnceAndTheFallFaceLater) {
    Boot(1);
    Trap* bomb = Place("Bomb", {0, -8});
    // With the contact's own pain reaction switched off, the pain face found at the hand-over can
    // come only from the bomb.
    bomb->ignoreInpact = true;
    bomb->OnTriggerEnter2D(*BodyCollider());
    float handed = When([&] { return !gc()->isInPact; });
    EXPECT_TRUE(HandsLoose());
    std::string pain = HeadAnimation();
    EXPECT_TRUE(pain == "z-lose1" || pain == "z-lose2") << pain;
    EXPECT_TRUE(Played("sfx_bomb"));
    float face = When([&] { return HeadAnimation().rfind("z-roi", 0) == 0; });
    EXPECT_NEAR(face - handed, 0.5f, 1.5f * kFrame);
}

// The caught family: the character is taken away in its lose pose next to
// the catcher, with the catcher's own sound.
struct Caught {
    const char* prefab;
    engine::Vec2 offset;
    const char* sound;  // or nullptr
    bool soundFirst;
};

std::ostream& operator<<(std::ostream& os, const Caught& c) { return os << c.prefab; }

class TrapCaught : public TrapWorld, public ::testing::WithParamInterface<Caught> {};

TEST_P(TrapCaught, LosePoseNextToTheCatcher) {
    const Caught& c = GetParam();
    Boot(1);
    Trap* trap = Place(c.prefab, {2.5f, -6});
    trap->OnTriggerEnter2D(*BodyCollider());
    float handed = When([&] { return !gc()->isInPact; });
    EXPECT_TRUE(left()->IsKinematic()) << "a catch drops nothing";
    // The catcher moves off before the pose: the pose follows it.
    trap->transform().SetPosition({1.5f, -5});
    // The pose is a separate skeleton that is inactive until now, so its becoming active marks the
    // moment of the catch.
    float pose = When([&] { return player()->anim->gameObject()->activeInHierarchy(); });
    EXPECT_NEAR(pose - handed, 0.5f, 1.5f * kFrame) << c.prefab;
    EXPECT_EQ(PoseAnimation(), "z-02-1-lose");
    engine::Vec2 at = Pos(player()->anim.get());
    // For the teacher this is 1.5 - 1.6 = -0.1 across and -5 + 0.8 = -4.2 up. A pose placed from
    // her position at the contact would stand at 0.9, -5.2 instead.
    EXPECT_NEAR(at.x, 1.5f + c.offset.x, 1e-4) << c.prefab;
    EXPECT_NEAR(at.y, -5 + c.offset.y, 1e-4) << c.prefab;
    const auto& fx = Effects();
    auto fail = std::find(fx.begin(), fx.end(), "sfx_fail_sound");
    ASSERT_NE(fail, fx.end());
    if (c.sound) {
        auto own = std::find(fx.begin(), fx.end(), c.sound);
        ASSERT_NE(own, fx.end()) << c.prefab;
        // The effects are listed in the order they were played, so a later iterator means a later
        // sound. Both iterators must come from the same list for the comparison to be valid.
        EXPECT_GT(own, fail) << "after the failure step";
    } else {
        for (const char* s : {"sfx_Trap_lvl2", "sfx_lose_lvl8", "sfx_lose_lvl9"}) EXPECT_FALSE(Played(s)) << s;
    }
    float end = When([&] { return Ended(); });
    EXPECT_NEAR(end - handed, 2.0f, 1.5f * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrapCaught,
                         ::testing::Values(Caught{"Teacher", {-1.6f, 0.8f}, "sfx_Trap_lvl2", true},
                                           Caught{"Father", {-1.6f, 0.8f}, "sfx_lose_lvl8", false},
                                           Caught{"Guard", {1.2f, 0.7f}, "sfx_lose_lvl9", false},
                                           Caught{"Police", {1.2f, 0.7f}, nullptr, false}));

TEST_F(TrapContact, KindsStoreTheirTypes) {
    Boot(1);
    const std::pair<const char*, TrapType> kinds[] = {
        {"Spikes", TrapType::Normal},  {"Teacher", TrapType::Teacher},   {"Spider", TrapType::Spider},
        {"Father", TrapType::Father},  {"Guard", TrapType::Sercurity},   {"Police", TrapType::Police},
        {"Spring", TrapType::Springs}, {"SawBlade", TrapType::SawBlade}, {"Fire", TrapType::Fire},
        {"Laser", TrapType::Lazer},    {"Bomb", TrapType::Boom},         {"Thorns", TrapType::Normal2},
    };
    for (auto& [prefab, type] : kinds) {
        // Besides the type, the defaults matter: the contact tests count on a new trap being
        // active and on its pain reaction being on until a test switches it off.
        Trap* t = Place(prefab, {0, -9}, false);
        ASSERT_NE(t, nullptr) << prefab;
        EXPECT_EQ(t->trapType, type) << prefab;
        EXPECT_TRUE(t->isActivated) << prefab;
        EXPECT_FALSE(t->ignoreInpact) << prefab;
    }
}

}  // namespace
