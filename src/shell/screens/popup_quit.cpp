/*
 * Asks whether to leave the game, with BasePopup doing the showing and closing. Yes only raises
 * the engine's quit flag, while no closes the popup.
 */
#include "shell/screens/popup_quit.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "shell/ui/base_button.h"

HH_COMPONENT(PopupQuit, "PopupQuit",
             .Field("container", &PopupQuit::container)
                 .Field("btnYes", &PopupQuit::btnYes, engine::Required)
                 .Field("btnNo", &PopupQuit::btnNo, engine::Required));

void PopupQuit::Awake() {
    btnYes->onClick.AddListener(this, [this] { OnYes(); });
    btnNo->onClick.AddListener(this, [this] { OnNo(); });
}

bool PopupQuit::isOpen() const { return gameObject()->activeInHierarchy(); }

void PopupQuit::Open() {
    // A repeated call while the popup is visible must not start Show again.
    if (isOpen()) return;
    Show({});
}

void PopupQuit::OnNo() { OnClose({}); }

void PopupQuit::OnYes() {
    engine::log::Info("the player leaves the game");
    // The call returns normally and the popup stays up; ending the run is left to the engine.
    engine::Engine::Current().quitRequested = true;
}
