/*
 * Switches skeleton characters and their props between a waiting, a won and a lost look. Awake
 * marks the feature active and sets up the waiting look; ActiveFeature and Deactivate clear that
 * mark and set up the win or the loss at once, with no per-frame work in between. Animations loop
 * on track 0 through PlayLoop, and props are switched through Show. The reactions do not test
 * isActivated themselves, so their caller decides that just one of them runs.
 */
#include "level_objects/features/character_features.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"

HH_COMPONENT(FeatureCamel, "FeatureCamel",
             .Field("skeleton", &FeatureCamel::skeleton)
                 .Field("bay", &FeatureCamel::bay)
                 .Field("bayWin", &FeatureCamel::bayWin));
HH_COMPONENT(FeatureGirl, "FeatureGirl",
             .Field("skeleton", &FeatureGirl::skeleton)
                 .Field("animBe", &FeatureGirl::animBe)
                 .Field("AnimLose", &FeatureGirl::AnimLose)
                 .Field("AnimWin", &FeatureGirl::AnimWin));
HH_COMPONENT(FeatureJump, "FeatureJump",
             .Field("skeleton", &FeatureJump::skeleton)
                 .Field("animBe", &FeatureJump::animBe)
                 .Field("AnimLose", &FeatureJump::AnimLose)
                 .Field("AnimWin", &FeatureJump::AnimWin));
HH_COMPONENT(FeaturePolice, "FeaturePolice",
             .Field("skeleton", &FeaturePolice::skeleton)
                 .Field("animBe", &FeaturePolice::animBe)
                 .Field("animLose", &FeaturePolice::animLose)
                 .Field("animWin", &FeaturePolice::animWin));
HH_COMPONENT(FeatureTheft, "FeatureTheft",
             .Field("skeleton", &FeatureTheft::skeleton)
                 .Field("animBe", &FeatureTheft::animBe)
                 .Field("AnimLose", &FeatureTheft::AnimLose)
                 .Field("AnimWin", &FeatureTheft::AnimWin)
                 .Field("phu", &FeatureTheft::phu));
HH_COMPONENT(FeatureRabbit5, "FeatureRabbit5",
             .Field("be", &FeatureRabbit5::be)
                 .Field("active", &FeatureRabbit5::active)
                 .Field("lose", &FeatureRabbit5::lose)
                 .Field("skeleton", &FeatureRabbit5::skeleton)
                 .Field("skeleton2", &FeatureRabbit5::skeleton2));

namespace {
// Lets a component reference go straight to Show: a null component gives a null object, which Show
// leaves alone.
engine::GameObject* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

// Moves the skeleton's object by (dx, dy) in the world, on the z = 0 plane.
void Shift(skeleton::SkeletonAnimation* s, float dx, float dy) {
    if (!s) return;
    engine::Vec3 p = s->transform().position();
    // The offset is relative to where the object stands now, so repeated calls add up: a drop of 3
    // from y 2 ends at y -1, a second one at y -4. The z is set to 0, not kept.
    s->transform().SetPosition({p.x + dx, p.y + dy, 0});
}
}  // namespace

// ---- Camel ------------------------------------------------------------------

void FeatureCamel::Awake() {
    isActivated = true;
    featureType = FeatureType::Camel;
    Show(bay.get(), true);
    PlayLoop(skeleton.get(), "be");
    Show(bayWin.get(), false);
}

void FeatureCamel::ActiveFeature() {
    isActivated = false;
    Show(bay.get(), false);
    PlayLoop(skeleton.get(), "win");
    Show(bayWin.get(), true);
}

void FeatureCamel::Deactivate() {
    isActivated = false;
    Show(bay.get(), false);
    PlayLoop(skeleton.get(), "lose");
    // A loss shows neither of the two: bay belongs to the waiting state and bayWin to the win
    // alone.
    Show(bayWin.get(), false);
}

// ---- Girl ---------------------------------------------------------------------

void FeatureGirl::Awake() {
    isActivated = true;
    featureType = FeatureType::Girl;
    PlayLoop(skeleton.get(), animBe);
}

void FeatureGirl::ActiveFeature() {
    isActivated = false;
    PlayLoop(skeleton.get(), AnimWin);
}

void FeatureGirl::Deactivate() {
    isActivated = false;
    PlayLoop(skeleton.get(), AnimLose);
}

// ---- Jump ---------------------------------------------------------------------

void FeatureJump::Awake() {
    isActivated = true;
    featureType = FeatureType::Girl;
    PlayLoop(skeleton.get(), animBe);
}

void FeatureJump::Drop() { Shift(skeleton.get(), 0, -kDrop); }

void FeatureJump::ActiveFeature() {
    isActivated = false;
    // The drop is immediate and comes before the loop starts, so the win animation begins at the
    // lower place.
    Drop();
    PlayLoop(skeleton.get(), AnimWin);
}

void FeatureJump::Deactivate() {
    isActivated = false;
    Drop();
    PlayLoop(skeleton.get(), AnimLose);
}

// ---- Police -------------------------------------------------------------------

void FeaturePolice::Awake() {
    isActivated = true;
    featureType = FeatureType::Police;
    // All three states set the playback speed back to 1, so a speed left on the skeleton does not
    // carry over into the next loop.
    if (auto* s = skeleton.get()) s->timeScale = 1;
    PlayLoop(skeleton.get(), animBe);
}

void FeaturePolice::ActiveFeature() {
    isActivated = false;
    if (auto* s = skeleton.get()) s->timeScale = 1;
    // The move is made in one step, not spread over frames: from x 1 he already stands at x 5 when
    // the win loop begins.
    Shift(skeleton.get(), kWalk, 0);
    PlayLoop(skeleton.get(), animWin);
}

void FeaturePolice::Deactivate() {
    isActivated = false;
    if (auto* s = skeleton.get()) s->timeScale = 1;
    PlayLoop(skeleton.get(), animLose);
}

// ---- Theft --------------------------------------------------------------------

void FeatureTheft::Awake() {
    isActivated = true;
    featureType = FeatureType::Girl;
    PlayLoop(skeleton.get(), animBe);
    Show(ObjectOf(phu.get()), false);
}

void FeatureTheft::ActiveFeature() {
    isActivated = false;
    PlayLoop(skeleton.get(), AnimWin);
}

void FeatureTheft::Deactivate() {
    isActivated = false;
    // Only the hiding depends on the skeleton; phu is shown even when there is none.
    if (auto* s = skeleton.get()) {
        s->transform().SetLocalScale({0.5f, 0.5f, 0});
        s->gameObject()->SetActive(false);
    }
    Show(ObjectOf(phu.get()), true);
}

// ---- Rabbit -------------------------------------------------------------------

void FeatureRabbit5::Awake() {
    isActivated = true;
    featureType = FeatureType::Rabbit5;
    Show(be.get(), true);
    Show(active.get(), false);
    Show(lose.get(), false);
    // Neither skeleton is seen while waiting; be alone stands in for the rabbit until the level
    // ends.
    Show(ObjectOf(skeleton.get()), false);
    Show(ObjectOf(skeleton2.get()), false);
}

void FeatureRabbit5::ActiveFeature() {
    isActivated = false;
    // Each reaction sets all three scenery objects and both skeleton objects, even those already
    // in the right state, so the result does not depend on what was shown before.
    Show(be.get(), false);
    Show(active.get(), true);
    Show(lose.get(), false);
    PlayLoop(skeleton.get(), kWin);
    Show(ObjectOf(skeleton.get()), true);
    Show(ObjectOf(skeleton2.get()), false);
}

void FeatureRabbit5::Deactivate() {
    isActivated = false;
    Show(be.get(), false);
    Show(active.get(), false);
    Show(lose.get(), true);
    Show(ObjectOf(skeleton.get()), false);
    Show(ObjectOf(skeleton2.get()), true);
    PlayLoop(skeleton2.get(), kLose);
}
