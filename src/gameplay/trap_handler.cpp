// The lose sequences a trap starts once it has caught the character. Falls
// (spikes, fire, saws, lasers, bombs...) drop the character; catching
// characters (teacher, father, guard, police) take it away in the full-body
// lose pose next to them. Every sequence ends in one OnEndGame(false).
#include <string>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/play_sounds.h"
#include "gameplay/player_controller.h"
#include "level_objects/features/feature.h"
#include "level_objects/traps/trap.h"
#include "platform/engine/core/engine.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

namespace {

constexpr float kFallGravity = 5;
constexpr const char* kCaughtPose = "z-02-1-lose";

// `step` runs `seconds` from now on the controller, if it is still there.
void After(float seconds, std::function<void(GameController&)> step) {
    tween::DelayedCall(seconds, [step = std::move(step)] {
        if (GameController* gc = GameController::Instance) step(*gc);
    });
}

void EndLost(float seconds) {
    After(seconds, [](GameController& gc) { gc.OnEndGame(false); });
}

void HeadOnce(PlayerController* p, const std::string& animation) {
    if (auto* head = p ? p->skeletonHead.get() : nullptr) head->state().SetAnimation(0, animation, false);
}

std::string Face(const char* name, int from, int to) { return name + std::to_string(engine::Random::Range(from, to)); }

bool StillHanging(const PlayerController* p) {
    return p && p->leftHand && p->rightHand && p->leftHand->IsKinematic() && p->rightHand->IsKinematic();
}

// Where the caught character stands next to its catcher, and the catcher's sound.
struct Catch {
    engine::Vec2 offset;
    const char* sound;
    bool soundFirst;
};

Catch CatchOf(TrapType type) {
    switch (type) {
        case TrapType::Teacher: return {{-1.6f, 0.8f}, "sfx_Trap_lvl2", true};
        case TrapType::Father: return {{-1.6f, 0.8f}, "sfx_lose_lvl8", false};
        case TrapType::Sercurity: return {{1.2f, 0.7f}, "sfx_lose_lvl9", false};
        default: return {{1.2f, 0.7f}, nullptr, false};  // the police officer says nothing
    }
}

}  // namespace

void GameController::PreloadCatcherSounds() {
    std::vector<PlaySound> sounds;
    for (int t = 0; t <= static_cast<int>(TrapType::Normal2); ++t)
        if (const char* sound = CatchOf(static_cast<TrapType>(t)).sound) sounds.push_back({sound, PlayMoment::Catch});
    PreloadPlaySounds(sounds);
}

void GameController::DoActionTrap(bool isActiveFeture) {
    Level* lv = level.get();
    if (lv) lv->HideAllNode();
    if (lv && isActiveFeture)
        for (auto& f : lv->endingFeatures)
            if (Feature* feature = f.get()) feature->Deactivate();
    PlayEffect("sfx_fail_sound");
}

void GameController::TrapHandler(Trap* trap) {
    Level* lv = level.get();
    if (!trap || !lv) return;
    PlayerController* p = lv->player.get();
    lv->HideAllNode();
    trap->ActiveTrap();
    TrapType type = trap->trapType;

    switch (type) {
        case TrapType::Teacher:
        case TrapType::Father:
        case TrapType::Sercurity:
        case TrapType::Police: {
            lv->IsMoving = false;
            engine::Handle<Trap> catcher = trap;
            engine::Vec2 seen = trap->transform().position().xy();
            After(0.5f, [catcher, seen, type](GameController& gc) {
                gc.DoActionTrap(true);
                // A catcher that moves has moved by now: stand next to where it is.
                Trap* t = catcher.get();
                engine::Vec2 at = (t ? t->transform().position().xy() : seen) + CatchOf(type).offset;
                Catch c = CatchOf(type);
                if (c.sound && c.soundFirst) PlayEffect(c.sound);
                if (Level* l = gc.level.get())
                    if (PlayerController* player = l->player.get()) player->DoloseTrap(at, kCaughtPose, true, false);
                if (c.sound && !c.soundFirst) PlayEffect(c.sound);
                EndLost(1.5f);
            });
            return;
        }
        default: break;
    }

    // The fall family. A plain second kind of hazard leaves the features as they are.
    bool features = type != TrapType::Normal2;
    if (!StillHanging(p)) {
        // Already falling: no second release and no face.
        After(0.5f, [features](GameController& gc) { gc.DoActionTrap(features); });
        EndLost(1.0f);
        return;
    }
    p->SetKimanticAll(false, kFallGravity);
    lv->IsMoving = false;
    engine::Handle<PlayerController> player = p;
    if (type == TrapType::Boom) {
        // Blown off: a pain face at once, the fall face half a second later.
        HeadOnce(p, Face("z-lose", 1, 2));
        After(0.5f, [player](GameController& gc) {
            gc.DoActionTrap(true);
            HeadOnce(player.get(), Face("z-roi", 1, 4));
        });
        EndLost(1.5f);
        return;
    }
    std::string face = Face("z-roi", 1, 4);
    After(1.0f, [player, features, face](GameController& gc) {
        gc.DoActionTrap(features);
        HeadOnce(player.get(), face);
    });
    EndLost(1.5f);
}
