/*
 * Drives a level play from loading to its outcome. LoadDataLevel replaces the level under this
 * object, resets the counters of the play and sets IsPlaying; OnEndGame takes the first outcome
 * and leads to the win popup or to a replay. Replay, a hint and the next level all pass through
 * LoadDataLevel again. Delayed and ad callbacks hold a Handle instead of a bare pointer, because
 * the controller may be gone by the time they run.
 */
#include "gameplay/game_controller.h"

#include <algorithm>
#include <cctype>

#include "gameplay/level.h"
#include "gameplay/play_sounds.h"
#include "gameplay/player_controller.h"
#include "level_objects/pickups/item_coin_group.h"
#include "level_objects/pickups/items.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/tween/tween.h"
#include "services/bridge.h"
#include "services/toast_util.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/resources_cache.h"
#include "shell/screens/fade_scene.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/notify.h"

HH_COMPONENT(GameController, "GameController",
             .Field("txtCoin", &GameController::txtCoin)
                 .Field("txtLevel", &GameController::txtLevel)
                 .Field("txtTitle", &GameController::txtTitle)
                 .Field("buttonBack", &GameController::buttonBack)
                 .Field("buttonReplay", &GameController::buttonReplay)
                 .Field("btnHint", &GameController::btnHint)
                 .Field("buttonSkip", &GameController::buttonSkip)
                 .Field("buttonSetting", &GameController::buttonSetting)
                 .Field("itemPos", &GameController::itemPos)
                 .Field("skeletonInpact", &GameController::skeletonInpact)
                 .Field("particle", &GameController::particle)
                 .Field("popupWin", &GameController::popupWin)
                 .Field("fadeScene", &GameController::fadeScene));

void GameController::Awake() {
    Instance = this;
    // The sounds of play decode from start-up on: the first drag comes about
    // a second after a level opens.
    if (SoundManager::HasInstance()) PreloadSoundsOfPlay();
    // Known from the start, so that the first level's item icon already finds it.
    if (itemPos) ItemPos = itemPos->transform().position().xy();
    if (auto* b = buttonBack.get()) b->onClick.AddListener(this, [this] { OnHome(); });
    if (auto* b = btnHint.get()) b->onClick.AddListener(this, [this] { OnHint(); });
    if (auto* b = buttonSkip.get()) b->onClick.AddListener(this, [this] { OnSkip(); });
    // The replay button restarts the level while it is being played.
    if (auto* b = buttonReplay.get())
        b->onClick.AddListener(this, [this] {
            if (IsLive()) OnReplay();
        });
}

void GameController::OnDestroy() {
    // If a newer controller has already taken Instance in its Awake, destroying this one must not
    // clear it.
    if (Instance == this) Instance = nullptr;
}

void GameController::Start() {
    isInPact = false;
    isHint = GameManager::CurrentLevel == 1;
    engine::Handle<GameController> self = this;
    // Reads the position again 0.02 s later, in case the object has moved since Awake stored it.
    tween::DelayedCall(0.02f, [self] {
        if (auto* gc = self.get(); gc && gc->itemPos) gc->ItemPos = gc->itemPos->transform().position().xy();
    });
    if (auto* t = txtCoin.get()) t->SetText(std::to_string(GameManager::Coin));
}

double GameController::levelTime() const { return engine::Time::time() - loadedAt_; }

void GameController::LoadLevel() {
    // Must come before isHint is set below, since it clears that flag.
    Refesh();
    if (GameManager::CurrentLevel == 1) {
        isHint = true;
        engine::Handle<GameController> self = this;
        // Scheduled before the level exists, but due only after LoadDataLevel below has returned.
        // The check on level covers a load that failed.
        tween::DelayedCall(0.2f, [self] {
            if (auto* gc = self.get(); gc && gc->level) gc->level->OnHint();
        });
    }
    LoadDataLevel(true);
}

// `sendevent` is false when PlayHint rebuilds the level, so that the same play is not reported as
// another load.
void GameController::LoadDataLevel(bool sendevent) {
    if (auto* cam = engine::Camera::main()) cam->transform().SetPosition({0, 0, -10});
    if (auto* t = txtLevel.get()) t->SetText("Level " + std::to_string(GameManager::CurrentLevel));
    for (auto& child : gameObject()->children()) engine::Destroy(child.get());
    // Cleared before loading, so that a failed load leaves no handle to the old level.
    level = nullptr;

    std::string path = LevelPath(GameManager::CurrentLevel);
    std::shared_ptr<const engine::TemplateAsset> asset;
    // The file stands in for its own level number alone; other levels still come from the
    // resources. The path follows it, so that the error below names the template really used.
    if (levelFile && GameManager::CurrentLevel == levelFileLevel) {
        asset = levelFile;
        path = levelFile->file;
    } else {
        asset = ResourcesCache::Load<engine::TemplateAsset>(path);
    }
    // Built as a child of this object, which is how the next load and ClearLevel find it to
    // destroy it.
    engine::GameObject* root = asset ? engine::templates::Instantiate(*asset, gameObject()) : nullptr;
    Level* lv = root ? root->GetComponent<Level>() : nullptr;
    if (!lv) {
        // No playable level (not made yet, or broken): say so and take the
        // player to the level list rather than leave an empty, dead screen.
        engine::log::Error("level {} cannot be played: \"{}\" holds no level", GameManager::CurrentLevel, path);
        if (root) engine::Destroy(root);
        ToastUtil::ShowMessage(kNoLevelMessage, ToastUtil::Position::Center, 2);
        if (ViewController* vc = ViewController::Instance) vc->ShowLevel();
        return;
    }
    // Set before Init, so that code run by Init can already reach the level through the
    // controller.
    level = lv;
    match_Coin = 0;  // the popup counts the coins of this level play
    coinsPicked = 0;
    ShowPlayButtons(true);
    lv->Init();
    Preload(*lv);
    std::string title = lv->strTitle;
    // Works byte by byte. The unsigned char parameter matters: toupper is undefined for the
    // negative values a plain char may hold.
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    if (auto* t = txtTitle.get()) t->SetText(title);
    IsPlaying = true;
    lastOutcome = Outcome::None;
    // levelTime counts from here, so the time spent loading is left out.
    loadedAt_ = engine::Time::time();
    // The physics steps fall at the same moments of every level play, so that
    // a level plays the same however it was reached (a recorded run replays).
    engine::Engine::Current().RestartFixedSteps();
    engine::log::Info("level {} loaded", GameManager::CurrentLevel);
    if (sendevent) Bridge::Instance()->SendEventLoadLevel(GameManager::CurrentLevel);
}

void GameController::Preload(Level& lv) {
    // What the end of the level needs is read while it loads: the pose
    // skeletons (the largest files the game reads, on a worker thread) and
    // the sounds, so that no frame of the play reads a file.
    if (PlayerController* player = lv.player.get())
        if (skeleton::SkeletonAnimation* anim = player->anim.get())
            for (auto* pose : anim->gameObject()->GetComponentsInChildren<skeleton::SkeletonAnimation>(true))
                skeleton::PreloadSkeletonData(pose->skeletonData);
    // The effects any level plays were queued at start-up (Awake): asked for
    // again they cost nothing, unless sound was switched on since. The
    // level's own voices follow, by the moment they are wanted.
    PreloadSoundsOfPlay();
    PreloadLevelVoices(GameManager::CurrentLevel);
}

void GameController::ReadySoundsOfPlay() {
    PreloadLevelVoices(GameManager::CurrentLevel);
    SoundManager::Instance()->FinishPreloadedEffects();
}

void GameController::PreloadSoundsOfPlay() {
    PreloadPlaySounds(CommonPlaySounds());
    PreloadCatcherSounds();
}

void GameController::PreloadLevelVoices(int n) {
    // Both voices are queued, since the outcome is not known while the level loads.
    PreloadPlaySounds({{Level::GetSoundWin(n), PlayMoment::Pose}, {Level::GetSoundLose(n), PlayMoment::Pose}});
}

// Leaves the controller not live until a load succeeds, so gameplay and the buttons that check
// IsLive stay idle if the level turns out to be missing.
void GameController::Refesh() {
    IsPlaying = false;
    IsEnding = false;
    isHint = false;
    if (auto* s = skeletonInpact.get()) s->gameObject()->SetActive(false);
}

void GameController::OnReplay() {
    // Delayed calls of the old play, such as the hint after 0.2 s or the win popup after 1 s,
    // would otherwise act on the new level.
    tween::KillAll();
    Refesh();
    LoadDataLevel(true);
}

void GameController::OnNextLevel() {
    tween::KillAll();
    // On the last level the number stays as it is, and that level is loaded again.
    if (GameManager::CurrentLevel < LocalStore::TotalLevel)
        GameManager::Instance()->ChangeLevel(GameManager::CurrentLevel + 1);
    LoadLevel();
}

void GameController::OnHome() {
    if (!IsLive()) return;
    if (auto* vc = ViewController::Instance) vc->ShowLevel();
}

void GameController::ClearLevel() {
    for (auto& child : gameObject()->children()) engine::Destroy(child.get());
}

void GameController::OnHint() {
    if (!IsLive()) return;
    // The first level's hint is the tutorial, and a hint paid for stays paid
    // for this level play: the bulb replays it without another video.
    if (isHint || GameManager::CurrentLevel == 1) {
        PlayHint();
        return;
    }
    // Coins buy a hint without a video.
    if (GameManager::Coin >= kHintCoins) {
        // Exactly 30 coins are enough. The change is not marked as in-match, so the popup's
        // match_Coin is not reduced by the price.
        OnCoinChange(-kHintCoins, false);
        Bridge::Instance()->SendEventShowHint(GameManager::CurrentLevel);
        if (Notify* n = Notify::instance) n->Show("Hint: -" + std::to_string(kHintCoins) + " coins", 0.4f);
        PlayHint();
        return;
    }
    // Reached with fewer than 30 coins. isHint is set only by PlayHint in the callback, so until
    // that runs the hint does not count as paid for.
    engine::Handle<GameController> self = this;
    Bridge::Instance()->ShowRewardedAd([self] {
        GameController* gc = self.get();
        if (!gc) return;
        Bridge::Instance()->SendEventShowHint(GameManager::CurrentLevel);
        gc->PlayHint();
    });
}

void GameController::PlayHint() {
    // Reloads through LoadDataLevel and not LoadLevel, because the Refesh in LoadLevel would clear
    // this flag and the next press would charge again. A replay does clear it, so beyond level 1 a
    // hint must then be paid for anew.
    isHint = true;
    LoadDataLevel(false);
    engine::Handle<GameController> self = this;
    tween::DelayedCall(0.2f, [self] {
        if (auto* c = self.get(); c && c->level) c->level->OnHint();
    });
}

void GameController::OnSkip() {
    if (!IsLive()) return;
    // After the last level there is nothing to skip to, so the player goes to the level list
    // without an ad.
    if (GameManager::CurrentLevel >= LocalStore::TotalLevel) {
        OnHome();
        return;
    }
    engine::Handle<GameController> self = this;
    Bridge::Instance()->ShowRewardedAd([self] {
        if (auto* gc = self.get()) gc->OnNextLevel();
    });
}

void GameController::OnEndGame(bool iswin) {
    // The first outcome stands: IsPlaying is cleared right below, so a trap that strikes after a
    // win, or a second report of the same loss, ends here.
    if (!IsPlaying) return;
    IsPlaying = false;
    IsEnding = true;
    lastOutcome = iswin ? Outcome::Win : Outcome::Lose;
    lastOutcomeTime = static_cast<float>(levelTime());
    engine::log::Info("level {} {} after {:.2f} s", GameManager::CurrentLevel, iswin ? "won" : "lost", lastOutcomeTime);
    engine::Handle<GameController> self = this;
    if (iswin) {
        engine::SettingsStore::Batch progress;
        int current = GameManager::CurrentLevel;
        // Worked out before ChangeLevelMax raises the highest level. With BiggestPlayLevel at 7,
        // winning level 7 is a first win and winning level 5 again is not. The last level has no
        // successor to unlock, so there IsWinAll tells a first win from a repeated one.
        firstWin = GameManager::BiggestPlayLevel <= current &&
                   !(current == LocalStore::TotalLevel && LocalStore::IsWinAll());
        if (current < LocalStore::TotalLevel)
            GameManager::Instance()->ChangeLevelMax(current + 1);
        else if (!LocalStore::IsWinAll() && current == LocalStore::TotalLevel)
            LocalStore::SetIsWinAll(true);
        if (auto* p = particle.get()) p->Play();
        PlayEffect("sfx_win_sound");
        // The level keeps acting during this second, and match_Coin is read when it is over, so
        // coins added to it meanwhile still reach the popup.
        tween::DelayedCall(1.0f, [self] {
            GameController* gc = self.get();
            if (!gc) return;
            PlayEffect("sfx_win_pop_up");
            if (auto* lv = gc->level.get()) lv->StopAction();
            if (auto* popup = gc->popupWin.get()) popup->Show(gc->match_Coin);
        });
    } else {
        // A loss stops the action at once, unlike a win.
        if (auto* lv = level.get()) lv->StopAction();
        // Handed to the fade to be called from there; without a fade scene the level restarts
        // immediately.
        auto replay = [self] {
            if (auto* gc = self.get()) gc->OnReplay();
        };
        if (auto* fade = fadeScene.get())
            fade->Fade(replay);
        else
            replay();
    }
}

void GameController::ItemsHandler(Items* items) {
    if (!items) return;
    switch (items->itemsType) {
        case ItemsType::CoinGroup:
            // Adds one for each coin in the group. This touches neither the player's balance nor
            // match_Coin, which change through OnCoinChange.
            if (auto* group = dynamic_cast<ItemCoinGroup*>(items))
                coinsPicked += static_cast<int>(group->listCoins.size());
            if (auto* lv = level.get()) lv->ShowItemCollected();
            items->Active();
            break;
        case ItemsType::Normal: items->Active(); break;
        default: break;
    }
}

void GameController::OnCoinChange(int value, bool in_match) {
    GameManager::ChangeCoin(value);
    // Shows the balance as ChangeCoin left it. `value` may be negative, as when a hint is bought.
    if (auto* t = txtCoin.get()) t->SetText(std::to_string(GameManager::Coin));
    if (in_match) match_Coin += value;
}

void GameController::ShowInpact(engine::Vec2 point) {
    // The first impact holds the effect: later calls are ignored until HideInpact, so it stays at
    // the first point and its animation is not restarted.
    if (isInPact) return;
    isInPact = true;
    auto* s = skeletonInpact.get();
    if (!s) return;
    s->transform().SetPosition({point.x, point.y, 0});
    s->gameObject()->SetActive(true);
    s->state().SetAnimation(0, "animation", false);
}

void GameController::HideInpact() {
    isInPact = false;
    if (auto* s = skeletonInpact.get()) s->gameObject()->SetActive(false);
}

void GameController::ShowPlayButtons(bool show) {
    // The settings button is switched along with the others, and a button that was not assigned is
    // skipped.
    for (auto* b : {buttonBack.get(), buttonReplay.get(), btnHint.get(), buttonSkip.get(), buttonSetting.get()})
        if (b) b->gameObject()->SetActive(show);
}
