// The main menu: the settings group, play, and the music, sound and vibrate
// switches, driven by clicks on the menu's own buttons.
#include <cmath>
#include <string>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "mainmenu/menu_fixture.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/device.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "shell/audio/sound_manager.h"
#include "shell/screens/view_controller.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

namespace {
// A button's action runs two 0.1 s press phases after the click.
constexpr float kPress = 0.2f;

// The fallback of -1 is neither switch value, so a key that was never written cannot pass for a
// stored 0 or 1.
int Stored(const char* key) { return engine::SettingsStore::Get().GetInt(key, -1); }
}  // namespace

// Follows two timers at once: the 0.2 s a button takes before its action runs, and the group's own
// half second, which starts with that action. A press counts only if its action runs while the
// group stands still.
TEST_F(MainMenuTest, SecondSettingsPressWithinHalfASecondIsIgnored) {
    MainView* v = view();
    Click(v->buttonSetting.get());
    RunSeconds(kPress);
    EXPECT_TRUE(v->settingGroupShowing);
    EXPECT_TRUE(v->isPlaySettingAnim);

    // 0.3 s after the first press: its own press animation is over, the group's is not.
    Click(v->buttonSetting.get());
    // The second press acts 0.2 s after its click, so the extra 0.05 s goes just past that moment
    // while the group is still opening. Had the press counted, settingGroupShowing would be false
    // here.
    RunSeconds(kPress + 0.05f);
    EXPECT_TRUE(v->settingGroupShowing);
    RunSeconds(0.5f);
    EXPECT_FALSE(v->isPlaySettingAnim);
    for (size_t i = 0; i < v->listSettingButton.size(); ++i) EXPECT_NEAR(GroupScale(i), 1, 1e-3) << i;

    // Once the group stands, the next press closes it.
    Click(v->buttonSetting.get());
    // 0.2 s for the press, 0.5 s for the group to close and 0.05 s to spare.
    RunSeconds(kPress + 0.55f);
    EXPECT_FALSE(v->settingGroupShowing);
    EXPECT_FALSE(v->isPlaySettingAnim);
    for (size_t i = 0; i < v->listSettingButton.size(); ++i) EXPECT_NEAR(GroupScale(i), 0, 1e-3) << i;
}

TEST_F(MainMenuTest, GroupStartsClosedEachTimeTheMenuIsEnabled) {
    // Re-enabled while the group opens, and after it stands open.
    for (float openFor : {kPress + 0.1f, kPress + 0.6f}) {
        // The first pass, at 0.3 s, interrupts the group about 0.1 s into its opening; the second,
        // at 0.8 s, comes after it has finished.
        SCOPED_TRACE(openFor);
        MainView* v = view();
        Click(v->buttonSetting.get());
        RunSeconds(openFor);
        ASSERT_TRUE(v->settingGroupShowing);
        menu()->SetActive(false);
        Frame();
        menu()->SetActive(true);
        // Checked before another frame runs, so switching the menu off and on must itself clear
        // both flags.
        EXPECT_FALSE(v->settingGroupShowing);
        EXPECT_FALSE(v->isPlaySettingAnim);
        // Longer than the half second of an opening, so an animation left over from before the
        // menu was hidden would have shown itself as a scale above 0.
        RunSeconds(0.6f);
        for (size_t i = 0; i < v->listSettingButton.size(); ++i) EXPECT_NEAR(GroupScale(i), 0, 1e-3) << i;

        // The next press opens it again rather than closing it.
        Click(v->buttonSetting.get());
        RunSeconds(kPress + 0.6f);
        EXPECT_TRUE(v->settingGroupShowing);
        // Closes the group again, so the second pass also starts with a press that opens it.
        Click(v->buttonSetting.get());
        RunSeconds(kPress + 0.6f);
        ASSERT_FALSE(v->settingGroupShowing);
    }
}

TEST_F(MainMenuTest, PlayClosesTheGroupAndStartsPlay) {
    for (bool groupOpen : {true, false}) {
        SCOPED_TRACE(groupOpen);
        // The first pass ends in play with the menu hidden, so each pass has to bring the menu
        // back before it can click.
        ViewController::Instance->ShowMain();
        Frame();
        MainView* v = view();
        if (groupOpen) {
            Click(v->buttonSetting.get());
            RunSeconds(kPress + 0.6f);
            ASSERT_TRUE(v->settingGroupShowing);
        }
        Click(v->buttonPlay.get());
        RunSeconds(kPress);
        // With the group closed beforehand this also shows that play closes the group rather than
        // toggling it.
        EXPECT_FALSE(v->settingGroupShowing);
        EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
        EXPECT_FALSE(menu()->activeSelf());
        EXPECT_TRUE(ViewController::Instance->gamePlay->activeSelf());
        ASSERT_NE(GameController::Instance, nullptr);
        EXPECT_TRUE(GameController::Instance->level);
    }
}

TEST_F(MainMenuTest, MusicOffFadesTheLoopToSilenceAndKeepsItPlaying) {
    SoundManager* sm = SoundManager::Instance();
    engine::AudioSource* music = sm->backgroundSound.get();
    sm->WaitForMusic();
    RunSeconds(2.2f);  // the play music fades out, the menu music in
    ASSERT_TRUE(music->isPlaying());
    ASSERT_NEAR(music->volume, 1, 1e-4);
    MainView* v = view();
    // The music button has scale 0 while the group is closed, so the group is opened in full
    // before the button is clicked.
    Click(v->buttonSetting.get());
    RunSeconds(kPress + 0.6f);

    Click(v->buttonMusic.get());
    // Waits for the stored setting to flip instead of a fixed time, so the fade below is timed
    // from the change itself and not from the click.
    ASSERT_TRUE(engine_->RunUntil([] { return !LocalStore::MusicEnable(); }, 30));
    EXPECT_EQ(Stored("MusicKey"), 0);
    EXPECT_EQ(v->musicImage->sprite, v->musicDisableSprite);
    // Still sounding just before the second is over, silent once it is.
    RunSeconds(0.9f);
    // A cut straight to 0 would fail the first bound, and a fade that had hardly begun would fail
    // the second.
    EXPECT_GT(music->volume, 0.0f);
    EXPECT_LT(music->volume, 0.1f);
    // Brings the time since the switch to 1.05 s, just past the one-second fade.
    RunSeconds(0.15f);
    EXPECT_NEAR(music->volume, 0, 1e-4);
    // Off means silent, not stopped: the loop runs on at volume 0, and switching on again only has
    // to raise the volume.
    EXPECT_TRUE(music->isPlaying());

    Click(v->buttonMusic.get());
    ASSERT_TRUE(engine_->RunUntil([] { return LocalStore::MusicEnable(); }, 30));
    EXPECT_EQ(Stored("MusicKey"), 1);
    EXPECT_EQ(v->musicImage->sprite, v->musicEnableSprite);
    RunSeconds(1.05f);
    EXPECT_NEAR(music->volume, 1, 1e-4);
}

TEST_F(MainMenuTest, SoundSwitchSetsTheEffectVolumeAtOnce) {
    engine::AudioSource* effects = SoundManager::Instance()->audioSource.get();
    MainView* v = view();
    Click(v->buttonSetting.get());
    RunSeconds(kPress + 0.6f);
    // Off comes first because each click toggles: the test relies on sound being on when it
    // starts.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Click(v->buttonSound.get());
        ASSERT_TRUE(engine_->RunUntil([on] { return LocalStore::SoundEnable() == on; }, 30));
        // Compared exactly and with no time run after the setting flips, so a fade like the
        // music's would fail here.
        EXPECT_EQ(effects->volume, on ? 1.0f : 0.0f);
        EXPECT_EQ(Stored("SoundKey"), on ? 1 : 0);
        EXPECT_EQ(v->soundImage->sprite, on ? v->soundEnableSprite : v->soundDisableSprite);
    }
}

TEST_F(MainMenuTest, VibrateSwitchBuzzesOnlyWhenTurnedOn) {
    struct Case {
        bool before;
        int buzzes;
    };
    // Turning the switch off from true gives 0 buzzes, and turning it on from false gives 1.
    for (Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.before);
        LocalStore::SetVibrateEnable(c.before);
        // The count is a running total, so each case compares against its value just before the
        // call.
        int count = engine::device::VibrateCount();
        // Calls the handler directly, so there is no press animation to wait for and the group may
        // stay closed.
        view()->OnVibrateButtonClick();
        EXPECT_EQ(LocalStore::VibrateEnable(), !c.before);
        EXPECT_EQ(Stored("VibrateKey"), c.before ? 0 : 1);
        EXPECT_EQ(engine::device::VibrateCount() - count, c.buzzes);
    }
}

// Compares one pixel between two captures, one with the group open and one with it closed. The
// flags and scales could be right with nothing drawn; this test looks at the picture.
TEST_F(MainMenuTest, OpenGroupIsDrawnBesideTheSettingsButton) {
    engine::Renderer* renderer = engine::Renderer::Get();
    ASSERT_NE(renderer, nullptr);
    MainView* v = view();
    auto centre = [](BaseButton* b) {
        auto& rt = engine::ui::RectOf(*b->gameObject());
        engine::Rect r = rt.canvasRect();
        return rt.canvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    };
    // Screen y counts up from the bottom and image rows count down from the top, so y is flipped:
    // in an image 720 high, y = 100 reads row 619.
    auto pixel = [](const engine::Image& img, engine::Vec2 screen) {
        return img.At(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
    };
    // Adds up the differences of the three colour channels and leaves alpha out. A change of 0.1
    // in each gives 0.3 and counts as different; 0.05 in each gives 0.15 and does not.
    auto differ = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.2f;
    };
    Click(v->buttonSetting.get());
    RunSeconds(kPress + 0.6f);
    ASSERT_TRUE(v->settingGroupShowing);
    // Taken while the group is open and used for both captures, so the same spot is compared even
    // though the button shrinks to nothing in between.
    engine::Vec2 musicAt = centre(v->buttonMusic.get());
    engine::Image open = renderer->Capture();
    ASSERT_FALSE(open.empty());
    ASSERT_TRUE(renderer->SaveScreenshot(std::string(HANDHOLD_BINARY_DIR) + "/screenshots/main_menu.png"));

    Click(v->buttonSetting.get());
    RunSeconds(kPress + 0.6f);
    engine::Image closed = renderer->Capture();
    EXPECT_TRUE(differ(pixel(open, musicAt), pixel(closed, musicAt)));
}
