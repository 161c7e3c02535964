#pragma once
// The game's global state: the level being played, the highest level
// unlocked, the coin and hint totals, and the event registry. State lives in
// class-level fields so any code reads GameManager::CurrentLevel directly;
// every change is written straight to the settings store.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/core/singleton.h"

enum class Event_e : int32_t {
    DiamonChange = 0,
    ExcuteSkillThrough = 1,
    ExcuteSkillInvisible = 2,
    AsyncSnakePositionOnMinimap = 3,
};

class GameManager : public Singleton<GameManager> {
public:
    using Callback = std::function<void(const std::any&)>;
    // A registration handle: UnRegister removes by the same token.
    using CallbackRef = std::shared_ptr<Callback>;

    static inline int CurrentLevel = 1;
    static inline int BiggestPlayLevel = 1;
    static inline int Coin = 0;
    static inline int Hint = 0;

    // Set on the scene object: unlock all levels at every start-up.
    bool IsUnlockAllLevel = false;

    void Awake() override;
    void Init();
    void ChangeLevel(int value);
    void ChangeLevelMax(int value);
    void OpenMusic(bool isOpen);
    void OpenVibrate(bool isOpen);
    // "ManReward/<skinType>" through the resource cache, or nothing.
    std::shared_ptr<struct SpriteAsset> GetSpriteBGReward(int skinType, bool isMan);

    static void ChangeCoin(int value);
    static void ChangeHint(int value);
    static CallbackRef Register(Event_e e, Callback callback);
    static void Register(Event_e e, const CallbackRef& callback);
    static void UnRegister(Event_e e, const CallbackRef& callback);
    static void Raise(Event_e e, const std::any& argument);
    // A fresh registry for a new run (tests).
    static void ClearEvents() { events().clear(); }

private:
    static std::map<Event_e, std::vector<CallbackRef>>& events();
};
