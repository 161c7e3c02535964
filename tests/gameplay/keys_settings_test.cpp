// Escape, the phone's back key and R; the play screen's settings group.
#include "gameplay/game_world.h"
#include "platform/engine/device.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/image.h"
#include "shell/screens/fade_scene.h"
#include "shell/screens/key_controls.h"
#include "shell/screens/list_level.h"
#include "shell/screens/main_view.h"
#include "shell/screens/popup_quit.h"
#include "shell/screens/popup_setting.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

namespace {

// Reaches the screens through ViewController::Instance on each call rather than keeping pointers,
// so the helpers need a booted game and follow whatever it holds now.
class Keys : public GameWorld {
protected:
    ViewState View() const { return ViewController::Instance->viewState; }
    KeyControls* keys() const { return ViewController::Instance->GetComponent<KeyControls>(); }
    PopupQuit* quit() const { return keys()->quitPopup.get(); }
    PopupSetting* settings() const { return keys()->settingPopup.get(); }
};

class BackKeys : public Keys, public ::testing::WithParamInterface<engine::KeyCode> {};

// Walks the whole way out with one key: level, level list, main menu, question, question closed
// again, question once more, then Yes. A quit may be requested only at the last step.
TEST_P(BackKeys, GoBackOneScreenAndAskBeforeQuitting) {
    Boot(2);
    RunSeconds(0.2f);
    Key(GetParam());
    EXPECT_EQ(View(), ViewState::SelectLevel);
    RunSeconds(0.3f);
    Key(GetParam());
    EXPECT_EQ(View(), ViewState::Main);
    RunSeconds(0.3f);
    Key(GetParam());
    // The question lies over the main menu, so the view state does not change while it is open.
    EXPECT_EQ(View(), ViewState::Main);
    EXPECT_TRUE(quit()->isOpen()) << "the main menu asks first";
    EXPECT_FALSE(engine::Engine::Current().quitRequested);
    RunSeconds(0.6f);
    Key(GetParam());  // closes the question
    RunSeconds(0.3f);
    EXPECT_FALSE(quit()->isOpen());
    // Closing the question with the key counts as a no.
    EXPECT_FALSE(engine::Engine::Current().quitRequested);
    Key(GetParam());
    RunSeconds(0.6f);
    // The second question is answered with its button, the one step in this walk that may request
    // the quit.
    Click(quit()->btnYes.get());
    RunSeconds(0.3f);
    EXPECT_TRUE(engine::Engine::Current().quitRequested);
}

// Both keys run the same walk; the generator gives each run a readable test name in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Keys, BackKeys, ::testing::Values(engine::KeyCode::Escape, engine::KeyCode::Back),
                         [](const auto& p) { return p.param == engine::KeyCode::Escape ? "Escape" : "Back"; });

TEST_F(Keys, EscapeClosesTheOpenPopupFirst) {
    Boot(5);
    // Ends the level as won without playing it, which brings up the win popup and, after this
    // level, the rate popup as well.
    gc()->OnEndGame(true);
    RatePopup* rate = RateController::instance->ratePopup.get();
    // The rate popup comes with a delay, so the test waits for it, 3 s at most, and stops here if
    // it never shows.
    ASSERT_TRUE(RunUntil([&] { return rate->gameObject()->activeInHierarchy(); }, 3));
    RunSeconds(1.1f);
    Key(engine::KeyCode::Escape);
    RunSeconds(0.3f);
    EXPECT_FALSE(rate->gameObject()->activeInHierarchy());
    EXPECT_EQ(View(), ViewState::GamePlay) << "one key, one step";
    // The win popup is still there: the first Escape took away only the rate popup lying over it.
    EXPECT_TRUE(gc()->popupWin->gameObject()->activeInHierarchy());
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(View(), ViewState::SelectLevel) << "the win popup's way back: the level list";
    EXPECT_FALSE(gc()->popupWin->gameObject()->activeInHierarchy());
}

TEST_F(Keys, EscapeOnTheMenuClosesItsSettingsFirst) {
    Boot(2);
    // Boot leaves the game in level 2, so the main menu is brought up by a direct call.
    ViewController::Instance->ShowMain();
    RunSeconds(0.2f);
    MainView* menu = ViewController::Instance->mainView->GetComponent<MainView>();
    menu->OnSetting();
    RunSeconds(0.6f);
    ASSERT_TRUE(menu->settingGroupShowing);
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(menu->settingGroupShowing);
    // The key was used up by the settings group; had it also reached the menu, the quit question
    // would be open now.
    EXPECT_FALSE(quit()->isOpen());
}

TEST_F(Keys, RReplaysTheLevel) {
    Boot(2);
    RunSeconds(0.2f);
    // A handle turns false once its object is destroyed, so it can tell a replaced level from one
    // that was merely reset.
    engine::Handle<Level> before = level();
    Key(engine::KeyCode::R);
    EXPECT_FALSE(before) << "a fresh level";
    EXPECT_TRUE(gc()->IsLive());
}

// Follows one lost level through three stages: the outcome, the white flash and the replay. The
// keys are tried in each, and only the last may react.
TEST_F(Keys, NothingWhileAnOutcomeOrTheFlashRuns) {
    Boot(2);
    RunSeconds(0.2f);
    Drag(Pos(left()), {-4.5f, -3});  // lets go into empty space
    EXPECT_FALSE(left()->IsKinematic());
    // The fall is judged 1.7 s later; from then on the outcome runs.
    ASSERT_TRUE(RunUntil([&] { return gc()->IsEnding; }, 3));
    // Kept to show below that R did not swap the level: the handle stays true as long as this
    // level exists.
    engine::Handle<Level> falling = level();
    Key(engine::KeyCode::R);
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(falling) << "R waits for the outcome";
    EXPECT_EQ(View(), ViewState::GamePlay);
    // The white flash: still nothing.
    ASSERT_TRUE(RunUntil([&] { return gc()->fadeScene->render->gameObject()->activeInHierarchy(); }, 3));
    EXPECT_TRUE(keys()->Busy());
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(View(), ViewState::GamePlay);
    // Once the level plays again, the keys work again.
    ASSERT_TRUE(RunUntil([&] { return gc()->IsLive() && !keys()->Busy(); }, 3));
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(View(), ViewState::SelectLevel);
}

TEST_F(Keys, SettingsGroupTogglesAndStores) {
    engine::device::Vibrate();  // count from here
    // The counter is compared with this starting value, so earlier calls do not matter.
    int vibrations = engine::device::VibrateCount();
    Boot(3);
    RunSeconds(0.2f);
    PopupSetting* s = settings();
    ASSERT_NE(s, nullptr);
    Click(s->buttonOpen.get());
    RunSeconds(0.6f);
    EXPECT_TRUE(s->settingGroupShowing);
    // The buttons unfold by scale: 1 when the group is open, 0 when it is closed, as checked at
    // the end.
    for (auto& b : s->listSettingButton) EXPECT_NEAR(b->transform().localScale().x, 1, 1e-3f);
    EXPECT_TRUE(Played("sfx_ui_select")) << "the settings buttons click like menu buttons";

    Click(s->buttonVibrate.get());
    RunSeconds(0.2f);
    EXPECT_FALSE(LocalStore::VibrateEnable());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("VibrateKey", -1), 0);
    EXPECT_EQ(s->vibrateImage->sprite, s->vibrateDisableSprite);
    Click(s->buttonVibrate.get());
    RunSeconds(0.2f);
    EXPECT_TRUE(LocalStore::VibrateEnable());
    // Opening the group and switching vibration off added nothing to the count; only switching it
    // on did.
    EXPECT_EQ(engine::device::VibrateCount(), vibrations + 1) << "switching it on buzzes once";

    Click(s->buttonMusic.get());
    Click(s->buttonSound.get());
    Click(s->buttonMotion.get());
    RunSeconds(0.2f);
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("MusicKey", -1), 0);
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("SoundKey", -1), 0);
    // This setting runs the other way from the two above: it starts off, so one click stores 1,
    // while music and sound start on and go to 0.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("ReducedMotionKey", -1), 1);
    EXPECT_EQ(s->motionImage->sprite, s->motionEnableSprite);

    // Escape closes the group, not the screen.
    Key(engine::KeyCode::Escape);
    RunSeconds(0.6f);
    EXPECT_FALSE(s->settingGroupShowing);
    EXPECT_EQ(View(), ViewState::GamePlay);
    for (auto& b : s->listSettingButton) EXPECT_NEAR(b->transform().localScale().x, 0, 1e-3f);
}

// Show and OnExit are called directly, so the group's own time limit is tested without key or
// pointer handling. The first OnExit comes in the same frame as Show and is dropped; the second,
// 0.55 s later, is just past the half second and closes the group.
TEST_F(Keys, SettingsIgnoreASecondPressWithinHalfASecond) {
    Boot(3);
    PopupSetting* s = settings();
    s->Show();
    s->OnExit();
    EXPECT_TRUE(s->settingGroupShowing);
    RunSeconds(0.55f);
    s->OnExit();
    EXPECT_FALSE(s->settingGroupShowing);
}

// Clicks and drags both go through the pointer, so a click meant for the settings could also take
// hold of a hand. Neither opening nor closing the group may do so.
TEST_F(Keys, SettingsOpenDoesNotDragAHand) {
    Boot(3);
    engine::Vec2 before = Pos(left());
    Click(settings()->buttonOpen.get());
    RunSeconds(0.6f);
    // A tap on the shade closes the group and leaves the hands where they were.
    Click(settings()->shade.get()->GetComponent<engine::ui::Image>());
    RunSeconds(0.6f);
    EXPECT_FALSE(settings()->settingGroupShowing);
    // Compared exactly: even a tiny shift would mean that a hand followed the pointer.
    EXPECT_EQ(Pos(left()), before);
    // A hand that has let go is no longer kinematic, so both are still holding on.
    EXPECT_TRUE(left()->IsKinematic() && right()->IsKinematic());
}

}  // namespace
