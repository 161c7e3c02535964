#pragma once
// The keyboard and the phone's back key. Escape or back closes the open
// popup, else goes back one screen (play -> level list -> main menu) and,
// on the main menu, asks before the game closes; R replays the level. Keys
// do nothing while the white flash or a level's outcome runs.
#include "platform/engine/core/object.h"

class PopupQuit;
class PopupSetting;

class KeyControls : public engine::Component {
public:
    engine::Handle<PopupQuit> quitPopup;        // template
    engine::Handle<PopupSetting> settingPopup;  // template: the play screen's settings

    void Update() override;
    void Back();
    void Replay();
    // A flash or an outcome runs: the keys wait.
    bool Busy() const;
};
