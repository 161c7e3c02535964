/*
 * Answers taps on a tile whose button is not interactable with a sound, a message and a short
 * shake. An interactable button is left to handle the tap itself.
 */
#include "shell/screens/locked_level_refusal.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/tween/tween.h"
#include "services/toast_util.h"
#include "shell/audio/sound_manager.h"
#include "shell/screens/level_cell_view.h"
#include "shell/store/local_store.h"

HH_COMPONENT(LockedLevelRefusal, "LockedLevelRefusal");

void LockedLevelRefusal::OnPointerClick(const engine::ui::PointerEventData&) {
    auto* button = GetComponent<engine::ui::Button>();
    if (button && button->IsInteractable()) return;
    Refuse();
}

void LockedLevelRefusal::Refuse() {
    PlayEffect("sfx_locked");
    ToastUtil::ShowMessage("Finish level " + std::to_string(LocalStore::BiggestPlayLevel()) + " to open it",
                           ToastUtil::Position::Bottom, 1.5f);
    // Repeated taps still get the sound and message. A second shake begun midway would take a
    // shifted position as the resting place and leave the tile there.
    if (shaking_ || LocalStore::ReducedMotion()) return;
    // A quick side-to-side "no" of the tile, back where it was.
    shaking_ = true;
    engine::Vec3 rest = transform().localPosition();
    engine::Handle<LockedLevelRefusal> self = this;
    float step = kShakeSeconds / 6;
    tween::Sequence seq = tween::NewSequence();
    for (int i = 0; i < 5; ++i) {
        // The swings shrink: 18, -14.76, 11.52, -8.28, 5.04. With the way back they make six steps
        // of 0.05 s.
        float dx = (i % 2 == 0 ? 18.0f : -18.0f) * (1.0f - i * 0.18f);
        seq.Append(tween::LocalMove(gameObject(), rest + engine::Vec3{dx, 0, 0}, step));
    }
    seq.Append(tween::LocalMove(gameObject(), rest, step));
    seq.OnComplete([self] {
        if (auto* r = self.get()) r->shaking_ = false;
    });
}
