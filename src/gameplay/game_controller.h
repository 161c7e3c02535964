#pragma once
// Runs one level play at a time: loads the level template of the current
// level, keeps the play flags every gameplay object consults, routes the play
// screen's buttons and receives the single outcome of the level play.
#include <memory>
#include <string>

#include "platform/engine/core/object.h"

namespace engine {
class ParticleSystem;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}
class Level;
class Items;
class Trap;
class PopupWin;
class FadeScene;
namespace engine {
struct TemplateAsset;
}

class GameController : public engine::Component {
public:
    static inline GameController* Instance = nullptr;
    static constexpr const char* kNoLevelMessage = "More levels are on their way!";

    engine::Handle<engine::ui::Text> txtCoin, txtLevel, txtTitle;
    engine::Handle<engine::ui::Button> buttonBack, buttonReplay, btnHint, buttonSkip;
    engine::Handle<engine::ui::Button> buttonSetting;  // opens the play screen's settings group
    engine::Handle<engine::GameObject> itemPos;
    engine::Handle<skeleton::SkeletonAnimation> skeletonInpact;
    bool IsPlaying = false;
    bool IsEnding = false;
    bool isHint = false;
    engine::Handle<Level> level;
    engine::Vec2 ItemPos;
    engine::Handle<engine::ParticleSystem> particle;
    engine::Handle<PopupWin> popupWin;
    engine::Handle<FadeScene> fadeScene;
    int match_Coin = 0;
    // The last win was the level's first (it raised the highest level): its coins fly in.
    bool firstWin = false;
    // Coins picked up in this level play; they are banked with a first win.
    int coinsPicked = 0;
    // A hint bought with coins instead of a video, when the player has them.
    static constexpr int kHintCoins = 30;
    bool isInPact = false;

    // Gameplay acts only while a level play runs and no outcome has begun.
    bool IsLive() const { return IsPlaying && !IsEnding; }
    static bool Live() { return Instance && Instance->IsLive(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadLevel();
    void LoadDataLevel(bool sendevent);
    // Reads what the level's end will need while the level loads.
    void Preload(Level& lv);
    // The end of start-up, once the first level is known: its voices join the
    // effects of play queued since Awake, and start-up ends when all are
    // decoded, so that no frame of the first level play decodes a sound.
    void ReadySoundsOfPlay();
    // Queues the effects any level plays: the common ones and the catchers'
    // (few, and any level may hold a catcher; trap_handler.cpp knows them).
    static void PreloadSoundsOfPlay();
    static void PreloadCatcherSounds();
    // A level's own: its win and lose voices.
    static void PreloadLevelVoices(int level);
    void Refesh();
    void OnReplay();
    void OnNextLevel();
    void OnHome();
    void OnHint();
    // Rebuilds the level and plays its hint lines.
    void PlayHint();
    void OnSkip();
    void ClearLevel();
    void OnEndGame(bool iswin);
    void ItemsHandler(Items* items);
    void OnCoinChange(int value, bool in_match);
    void ShowInpact(engine::Vec2 point);
    void HideInpact();
    // The play screen's back, hint, replay and skip buttons: hidden while a
    // popup covers the level, shown again with the next level play.
    void ShowPlayButtons(bool show);
    // The lose sequence of a trap that caught the character (trap_handler.cpp).
    void TrapHandler(Trap* trap);
    // The failure step of every trap sequence: nodes go, features show their
    // lose state (when `isActiveFeture`), the fail sound plays.
    void DoActionTrap(bool isActiveFeture);

    // A level template from a file (`--level-file`) played in place of the
    // shipped template of level `levelFileLevel`, on every load of that level.
    static inline std::shared_ptr<const engine::TemplateAsset> levelFile;
    // The resource path of level `level`'s template, "Levels/level_3".
    static std::string LevelPath(int level) { return "Levels/level_" + std::to_string(level); }
    static inline int levelFileLevel = 0;

    // How the last level play ended, for automation and tests.
    enum class Outcome { None, Win, Lose };
    Outcome lastOutcome = Outcome::None;
    float lastOutcomeTime = 0;

    // Seconds of game time since the running level was loaded.
    double levelTime() const;

private:
    double loadedAt_ = 0;
};
