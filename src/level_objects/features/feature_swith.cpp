/*
 * Flips a two-state switch and tweens its barrier to the matching end. A hand's touch reaches
 * Swith only while the game is live and the feature is active; isMove then blocks further flips
 * until the tween completes, or for good on a one-turn switch. The end of the level clears
 * isActivated, which shuts the touch path.
 */
#include "level_objects/features/feature_swith.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

HH_COMPONENT(FeatureSwith, "FeatureSwith",
             .Field("render", &FeatureSwith::render)
                 .Field("renderOpen", &FeatureSwith::renderOpen)
                 .Field("thanhChan", &FeatureSwith::thanhChan)
                 .Field("point0", &FeatureSwith::point0)
                 .Field("point1", &FeatureSwith::point1)
                 .Field("isOneTurn", &FeatureSwith::isOneTurn));

namespace {
// Drops the z so that the tween ends on the z = 0 plane. The object must not be null.
engine::Vec3 Flat(engine::GameObject* o) {
    engine::Vec3 p = o->transform().position();
    return {p.x, p.y, 0};
}
}  // namespace

void FeatureSwith::Awake() {
    isActivated = true;
    featureType = FeatureType::Swith;
    isMove = false;
    isOpen = false;
    Show(render.get(), true);
    Show(renderOpen.get(), false);
    if (thanhChan && point0) thanhChan->transform().SetPosition(point0->transform().position());
}

void FeatureSwith::ActiveFeature() {
    // Only the pictures change on a win; isOpen and the barrier stay as the last flip left them.
    isActivated = false;
    Show(render.get(), false);
    Show(renderOpen.get(), true);
}

void FeatureSwith::Deactivate() { isActivated = false; }

void FeatureSwith::OnTriggerEnter2D(engine::Collider2D& other) {
    if (GameController::Live() && isActivated && other.CompareTag("Hand")) Swith();
}

void FeatureSwith::Swith() {
    if (isMove) return;
    isMove = true;
    PlayEffect(kSound);
    // The target is chosen from the state before the flip: a closed switch goes to point1 and
    // becomes open, the next flip goes to point0.
    engine::GameObject* target = isOpen ? point0.get() : point1.get();
    isOpen = !isOpen;
    Show(render.get(), !isOpen);
    Show(renderOpen.get(), isOpen);
    if (!thanhChan || !target) return;  // nothing to move: the switch stays spent
    // The tween may outlive the switch, so its callback holds a handle and not this.
    engine::Handle<FeatureSwith> self = this;
    tween::Move(thanhChan.get(), Flat(target), kMoveTime).OnComplete([self] {
        if (FeatureSwith* s = self.get(); s && !s->isOneTurn) s->isMove = false;
    });
}
