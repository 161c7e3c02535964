/*
 * Shows a character without game logic: its arms are drawn by PlayerController's static DrawArm,
 * and its body gets a new random mass from time to time, which varies how it swings. The mass
 * change is a chain of delayed calls that Start begins and each call renews.
 */
#include "gameplay/player_view.h"

#include "gameplay/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/tween/tween.h"

HH_COMPONENT(PlayerView, "PlayerView",
             .Field("leftHand", &PlayerView::leftHand)
                 .Field("rightHand", &PlayerView::rightHand)
                 .Field("leftRender", &PlayerView::leftRender)
                 .Field("rightRender", &PlayerView::rightRender)
                 .Field("body", &PlayerView::body)
                 .Field("nodeLeftHand", &PlayerView::nodeLeftHand)
                 .Field("nodeRightHand", &PlayerView::nodeRightHand));

void PlayerView::Start() { ScheduleMassChange(); }

void PlayerView::Update() {
    PlayerController::DrawArm(nodeLeftHand.get(), leftHand.get(), body.get(), leftRender.get());
    PlayerController::DrawArm(nodeRightHand.get(), rightHand.get(), body.get(), rightRender.get());
}

void PlayerView::ScheduleMassChange() {
    engine::Handle<PlayerView> self = this;
    // The delay is drawn anew for every round, so the changes do not come at an even beat.
    tween::DelayedCall(static_cast<float>(engine::Random::Range(3, 4)), [self] {
        PlayerView* view = self.get();
        // Returning here ends the chain once the view is gone.
        if (!view) return;
        // A missing body or rigid body skips this round's change, but the next one is still
        // scheduled.
        if (engine::GameObject* b = view->body.get())
            if (auto* rb = b->GetComponent<engine::Rigidbody2D>())
                rb->mass = static_cast<float>(engine::Random::Range(5, 7));
        view->ScheduleMassChange();
    });
}
