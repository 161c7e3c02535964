#pragma once
// The whole game, headless, on a fresh data folder, with the main menu placed
// as the view controller's main view and shown.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "shell/screens/main_view.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include "shell/ui/base_button.h"

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Press and release over the button's centre (the click lands on the release frame).
    void Click(BaseButton* button);
    void RunSeconds(float s) { engine_->RunSeconds(s); }
    void Frame() { engine_->Frame(); }

    MainView* view() const { return menu_ ? menu_->GetComponent<MainView>() : nullptr; }
    engine::GameObject* menu() const { return menu_.get(); }
    // The music button's scale: 1 when the group is open, 0 when closed.
    float GroupScale(size_t i) const { return view()->listSettingButton[i]->transform().localScale().x; }

    testing_support::TempDir dir;
    testing_support::LogCapture log;
    std::unique_ptr<engine::Engine> engine_;
    engine::Handle<engine::GameObject> menu_;
};
