/*
 * Keeps the player's level, coin and hint totals in static fields, loaded from the settings store
 * by Init and written back on each change, and passes events to registered callbacks. Only the
 * object that StartUpSingleton accepts goes on to Init. ChangeCoin also raises DiamonChange with
 * the new total.
 */
#include "shell/state/game_manager.h"

#include <algorithm>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/settings_store.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/resources_cache.h"
#include "shell/core/sprite_asset.h"
#include "shell/store/local_store.h"

HH_COMPONENT(GameManager, "GameManager", .Field("IsUnlockAllLevel", &GameManager::IsUnlockAllLevel));

std::map<Event_e, std::vector<GameManager::CallbackRef>>& GameManager::events() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    static std::map<Event_e, std::vector<CallbackRef>> registry;
    return registry;
}

void GameManager::Awake() {
    engine::Engine::Current().targetFrameRate = 60;
    if (!StartUpSingleton()) return;
    Init();
}

void GameManager::Init() {
    engine::SettingsStore::Batch batch;
    // Must come before the read below, so that this run already starts with every level unlocked.
    if (IsUnlockAllLevel) LocalStore::SetBiggestPlayLevel(LocalStore::TotalLevel);
    // Every start resumes at the highest unlocked level.
    BiggestPlayLevel = LocalStore::BiggestPlayLevel();
    CurrentLevel = BiggestPlayLevel;
    Coin = LocalStore::Coin();
    Hint = LocalStore::Hint();
    OpenMusic(LocalStore::MusicEnable());
    OpenVibrate(LocalStore::VibrateEnable());
}

void GameManager::ChangeLevel(int value) {
    engine::SettingsStore::Batch batch;
    // The highest level only rises: with 7 unlocked, ChangeLevel(4) sets only the current level,
    // and ChangeLevel(8) moves both to 8.
    if (BiggestPlayLevel < value) {
        BiggestPlayLevel = value;
        LocalStore::SetBiggestPlayLevel(value);
    }
    CurrentLevel = value;
    LocalStore::SetCurrentLevel(value);
}

void GameManager::ChangeLevelMax(int value) {
    if (BiggestPlayLevel < value) {
        BiggestPlayLevel = value;
        LocalStore::SetBiggestPlayLevel(value);
    }
}

void GameManager::OpenMusic(bool) {
    // The music switch takes effect through the sound manager.
}

void GameManager::OpenVibrate(bool isOpen) { LocalStore::SetVibrateEnable(isOpen); }

std::shared_ptr<SpriteAsset> GameManager::GetSpriteBGReward(int skinType, bool) {
    return ResourcesCache::Load<SpriteAsset>("ManReward/" + std::to_string(skinType));
}

// A negative value spends: 100 coins and -30 leave 70. Listeners are told last, when field and
// store already agree, and get the total as an int.
void GameManager::ChangeCoin(int value) {
    Coin += value;
    LocalStore::SetCoin(Coin);
    Raise(Event_e::DiamonChange, Coin);
}

void GameManager::ChangeHint(int value) {
    PlayEffect("sfx_hint");
    Hint += value;
    LocalStore::SetHint(Hint);
}

GameManager::CallbackRef GameManager::Register(Event_e e, Callback callback) {
    auto ref = std::make_shared<Callback>(std::move(callback));
    Register(e, ref);
    return ref;
}

void GameManager::Register(Event_e e, const CallbackRef& callback) { events()[e].push_back(callback); }

void GameManager::UnRegister(Event_e e, const CallbackRef& callback) {
    auto it = events().find(e);
    if (it == events().end()) return;
    auto& list = it->second;
    // The most recent registration of that same callback.
    auto found = std::find(list.rbegin(), list.rend(), callback);
    // A reverse iterator's base() lies one past its element, hence the step. Removing a from [a,
    // b, a] erases the last entry and leaves [a, b].
    if (found != list.rend()) list.erase(std::next(found).base());
}

void GameManager::Raise(Event_e e, const std::any& argument) {
    auto it = events().find(e);
    if (it == events().end() || it->second.empty()) return;
    // A callback may register or unregister others: call the list as it stood.
    auto list = it->second;
    // The copied pointers keep a callback alive if it is unregistered meanwhile, and it is still
    // called in this round.
    for (auto& cb : list) (*cb)(argument);
}
