// The win and lose tests of a level and the timed sequences that follow them.
// Each sequence ends in exactly one GameController::OnEndGame.
#include <algorithm>
#include <array>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "level_objects/features/feature.h"
#include "level_objects/pickups/items.h"
#include "level_objects/traps/trap.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/particle_system.h"
#include "platform/skeleton/skeleton_animation.h"
#include "shell/audio/sound_manager.h"
#include "shell/state/game_manager.h"

namespace {

void EndGame(bool iswin) {
    if (GameController* gc = GameController::Instance) gc->OnEndGame(iswin);
}

// Pads one-digit levels to two digits, so level 7 with "-1-win" gives "z-07-1-win" and level 12
// gives "z-12-1-win". Levels above 80 share the fallback pose.
std::string PoseName(int level, const char* suffix, const char* fallback) {
    if (level > 80) return fallback;
    std::string n = std::to_string(level);
    return (level < 10 ? "z-0" : "z-") + n + suffix;
}

template <size_t N>
bool OneOf(int level, const std::array<int, N>& levels) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

}  // namespace

std::string Level::GetAnimnationWin(int level) { return PoseName(level, "-1-win", "z-01-1-win"); }
std::string Level::GetAnimnationLose(int level) { return PoseName(level, "-1-lose", "z-02-1-lose"); }
// Unlike the pose names, the sound names are neither padded nor given a fallback: level 7 gives
// "sfx_win_lvl7" and level 95 gives "sfx_win_lvl95".
std::string Level::GetSoundWin(int level) { return "sfx_win_lvl" + std::to_string(level); }
std::string Level::GetSoundLose(int level) { return "sfx_lose_lvl" + std::to_string(level); }

// Levels whose win pose is shown mirrored; ShowPose does it by negating the pose's x scale. The
// lose poses have their own list below, because the two differ: level 5 is mirrored on a loss but
// not on a win.
bool Level::Flip(int level) {
    static constexpr std::array<int, 15> kMirrored = {7, 8, 11, 12, 16, 21, 25, 26, 38, 46, 47, 49, 65, 77, 80};
    return OneOf(level, kMirrored);
}

bool Level::FlipLose(int level) {
    static constexpr std::array<int, 5> kMirrored = {5, 7, 11, 46, 77};
    return OneOf(level, kMirrored);
}

// The win pose of level 36 plays once and the others repeat. LosePose does not ask here and loops
// in every level.
bool Level::Loop(int level) { return level != 36; }

// Empty handles are skipped, so a level without pickups has nothing waiting and can be won.
bool Level::AnyItemWaiting() const {
    return std::any_of(items.begin(), items.end(), [](auto& h) { return h && h->isActivated; });
}

// Judges by the hands: both must rest on Finish nodes with different ids while the body hangs
// normally between them. Two hands on one Finish node do not count.
void Level::CheckWin() {
    GameController* gc = GameController::Instance;
    PlayerController* p = player.get();
    if (!gc || !p || gc->IsEnding || !p->IsNomal()) return;
    Node* left = p->leftHand->currentNode.get();
    Node* right = p->rightHand->currentNode.get();
    if (!left || !right || left->nodeType != NodeType::Finish || right->nodeType != NodeType::Finish ||
        left->nodeId == right->nodeId)
        return;
    // Set before the timers start, so that a later call stops at the guard above and cannot begin
    // a second sequence. Clearing IsMoving also stops HeadFolow from turning the head.
    gc->IsEnding = true;
    IsMoving = false;

    if (AnyItemWaiting()) {
        // The goal without every pickup: the character lets go and loses.
        After(1, [](Level& lv) {
            lv.player->SetKimantic(false, 5);
            lv.HideAllNode();
            lv.After(1.2f, [](Level& l) { l.LosePose(); });
        });
        return;
    }
    // One number picks both the head animation and the sound, so they match: 2 gives "z-win2" with
    // "sfx_khi_win_2".
    int k = engine::Random::Range(1, 3);
    p->skeletonHead->state().SetAnimation(0, "z-win" + std::to_string(k), false);
    PlayEffect("sfx_khi_win_" + std::to_string(k));
    After(1, [](Level& lv) {
        lv.player->SetKimantic(false, 5);
        lv.HideAllNode();
        lv.After(1, [](Level& l) { l.WinPose(true); });
    });
}

// Expects the caller to have set IsEnding, since it does not check for another outcome. The end is
// reported after a further 1.5 s, which leaves time to see the pose.
void Level::WinPose(bool withSound) {
    int level = GameManager::CurrentLevel;
    player->DoWin(winPos->transform().position().xy(), GetAnimnationWin(level), Loop(level), Flip(level));
    for (auto& f : endingFeatures)
        if (Feature* feature = f.get()) feature->ActiveFeature();
    for (auto& t : traps)
        if (Trap* trap = t.get()) trap->Deactivate();
    if (withSound) PlayEffect(GetSoundWin(level));
    After(1.5f, [](Level&) { EndGame(true); });
}

// The counterpart of WinPose: it switches the ending features off instead of on and leaves the
// traps as they are.
void Level::LosePose() {
    int level = GameManager::CurrentLevel;
    player->DoLose(losePos->transform().position().xy(), GetAnimnationLose(level), true, FlipLose(level));
    for (auto& f : endingFeatures)
        if (Feature* feature = f.get()) feature->Deactivate();
    PlayEffect(GetSoundLose(level));
    After(1.5f, [](Level&) { EndGame(false); });
}

// Judges by the body's distance to finishPos instead of by nodes. IsEnding is set before the test,
// so the first call settles the level either way.
void Level::CheckWin2() {
    GameController* gc = GameController::Instance;
    if (!gc || gc->IsEnding) return;
    gc->IsEnding = true;
    if (player->hasWin(finishPos->transform().position().xy())) {
        if (AnyItemWaiting())
            After(0.1f, [](Level& lv) { lv.LosePose(); });
        else
            After(0.1f, [](Level& lv) { lv.WinPose(true); });
        return;
    }
    IsMoving = false;
    // A miss shows no pose: the sound comes after 0.2 s and the loss is reported 1 s later. Level
    // 6 keeps its ending features as they are.
    After(0.2f, [](Level& lv) {
        if (GameManager::CurrentLevel != 6)
            for (auto& f : lv.endingFeatures)
                if (Feature* feature = f.get()) feature->Deactivate();
        PlayEffect("sfx_fail_sound");
        lv.After(1, [](Level&) { EndGame(false); });
    });
}

void Level::DoWin(float time) {
    // One outcome per level play: nothing else may start once the zone is reached.
    if (GameController* gc = GameController::Instance) gc->IsEnding = true;
    HideAllNode();
    // The pose comes without its win sound on this path.
    After(time, [](Level& lv) { lv.WinPose(false); });
}

// Ends the level as lost after 0.2 s, with no pose or sound, unless HasFinishNode holds.
void Level::CheckEnd() {
    if (player->HasFinishNode()) return;
    After(0.2f, [](Level&) { EndGame(false); });
}

// Freezes skeletons at their current frame by stopping their time, and pauses the particles so
// that they can stay in view.
void Level::StopAction() {
    for (auto& s : skeletons)
        if (auto* sk = s.get()) sk->timeScale = 0;
    for (auto& ps : particles)
        if (auto* p = ps.get()) p->Pause();
}
