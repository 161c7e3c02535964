/*
 * Plays a hint by showing a line and, after a short delay, sending the pointing hand along its
 * points. Hint starts a run and StopHint ends it, hiding both line and hand. IsMove is true only
 * while the hand travels, and callers read it to avoid starting a second run.
 */
#include "gameplay/hand_tutorial.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"

HH_COMPONENT(HandTutorial, "HandTutorial", .Field("skeleton", &HandTutorial::skeleton, engine::Required));

void HandTutorial::Awake() { IsMove = false; }

// Leaves the id in place: Hint replaces it when the next path starts, and StopHint clears it.
void HandTutorial::KillSequence() {
    if (sequence.empty()) return;
    tween::Pause(sequence);
    tween::Kill(sequence);
}

void HandTutorial::Hint(engine::LineRenderer* hintLine) {
    if (IsMove || !hintLine) return;
    line = hintLine;
    hintLine->gameObject()->SetActive(true);
    KillSequence();
    engine::Handle<HandTutorial> self = this;
    // Everything is looked up again through handles, since the tutorial, line or hand may be gone
    // 0.1 s later.
    tween::DelayedCall(0.1f, [self] {
        HandTutorial* t = self.get();
        engine::LineRenderer* l = t ? t->line.get() : nullptr;
        skeleton::SkeletonAnimation* hand = t ? t->skeleton.get() : nullptr;
        if (!l || !hand) return;
        hand->gameObject()->SetActive(true);
        std::vector<engine::Vec3> points = l->positions();
        if (points.empty()) return;
        t->IsMove = true;
        hand->transform().SetPosition(points.front());
        hand->state().SetAnimation(0, "click", false);
        hand->state().SetAnimation(0, "move", false);
        t->sequence = tween::NewId();
        // Time grows with the number of points, not with length: 20 points take 0.6 s.
        float duration = static_cast<float>(points.size()) * kSecondsPerPoint;
        tween::NewSequence()
            .Append(tween::Path(hand->gameObject(), points, duration, 10).OnComplete([self] {
                // At the end of the path only the hand is hidden; the line stays visible until
                // StopHint.
                if (HandTutorial* ht = self.get()) {
                    ht->IsMove = false;
                    if (auto* s = ht->skeleton.get()) s->gameObject()->SetActive(false);
                }
            }))
            .SetId(t->sequence)
            .Play();
    });
}

void HandTutorial::StopHint() {
    IsMove = false;
    if (auto* l = line.get()) l->gameObject()->SetActive(false);
    KillSequence();
    sequence.clear();
    if (auto* s = skeleton.get()) s->gameObject()->SetActive(false);
}
