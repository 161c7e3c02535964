#include "shell/screens/view_controller.h"

#include "gameplay/game_controller.h"
#include "platform/engine/type_registry.h"
#include "shell/audio/sound_manager.h"

namespace {
const bool kViewStateNames = (engine::DeclareEnum<ViewState>({"GamePlay", "Main", "SelectLevel"}), true);
}

HH_COMPONENT(ViewController, "ViewController",
             .Field("gamePlay", &ViewController::gamePlay, engine::Required)
             .Field("mainView", &ViewController::mainView)
             .Field("listLevel", &ViewController::listLevel));

void ViewController::Awake() {
    Instance = this;
    viewState = ViewState::GamePlay;
}

void ViewController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ViewController::Start() { ShowGamePlay(); }

void ViewController::Activate(engine::GameObject* view, bool active) {
    if (view) view->SetActive(active);
}

void ViewController::ShowGamePlay() {
    viewState = ViewState::GamePlay;
    SoundManager* sound = SoundManager::Instance();
    sound->PlayBackgroundSound(sound->listMusicGamePlay, true);
    Activate(gamePlay.get(), true);
    Activate(mainView.get(), false);
    Activate(listLevel.get(), false);
    if (GameController* gc = GameController::Instance) gc->LoadLevel();
}

void ViewController::ShowMain() {
    viewState = ViewState::Main;
    SoundManager* sound = SoundManager::Instance();
    sound->PlayBackgroundSound(sound->listMusicMainMenu, true);
    Activate(gamePlay.get(), false);
    Activate(mainView.get(), true);
    Activate(listLevel.get(), false);
    if (GameController* gc = GameController::Instance) gc->ClearLevel();
}

void ViewController::ShowLevel() {
    viewState = ViewState::SelectLevel;
    SoundManager* sound = SoundManager::Instance();
    sound->PlayBackgroundSound(sound->listMusicSelectLevel, true);
    Activate(gamePlay.get(), false);
    Activate(mainView.get(), false);
    Activate(listLevel.get(), true);
    if (GameController* gc = GameController::Instance) gc->ClearLevel();
}
