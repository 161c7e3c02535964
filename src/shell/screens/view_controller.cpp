/*
 * Switches between the play, main menu and level list views. The three public switches go through
 * Show, which records the state, starts that view's music and activates its object. The level is
 * then loaded for play or cleared for the other two. Start opens the play view.
 */
#include "shell/screens/view_controller.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/type_registry.h"
#include "shell/audio/sound_manager.h"
#include "shell/screens/list_level.h"

namespace {
// The comma expression runs DeclareEnum during static initialisation. The names must stay in the
// order of the enum's values 0, 1 and 2.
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
    // A controller destroyed after another has taken over must not clear the newer one's pointer.
    if (Instance == this) Instance = nullptr;
}

void ViewController::Start() { ShowGamePlay(); }

// A null `view` matches nothing, so the views that are set are all hidden.
void ViewController::Show(ViewState state, const std::vector<std::string>& music, engine::GameObject* view) {
    viewState = state;
    SoundManager::Instance()->PlayBackgroundSound(music, true);
    // Exactly one view is shown.
    for (engine::GameObject* v : {gamePlay.get(), mainView.get(), listLevel.get()})
        if (v) v->SetActive(v == view);
}

void ViewController::ShowGamePlay() {
    Show(ViewState::GamePlay, SoundManager::Instance()->listMusicGamePlay, gamePlay.get());
    if (GameController* gc = GameController::Instance) gc->LoadLevel();
}

void ViewController::ShowMain() {
    Show(ViewState::Main, SoundManager::Instance()->listMusicMainMenu, mainView.get());
    if (GameController* gc = GameController::Instance) gc->ClearLevel();
}

void ViewController::ShowLevel() {
    Show(ViewState::SelectLevel, SoundManager::Instance()->listMusicSelectLevel, listLevel.get());
    if (GameController* gc = GameController::Instance) gc->ClearLevel();
    if (ListLevel* list = ListLevel::instance) list->OnOpen(false, false);
}
