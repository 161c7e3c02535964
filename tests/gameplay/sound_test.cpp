// Music per view, effects under the switches, and the white flash of a loss.
#include "gameplay/game_world.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/image.h"
#include "shell/audio/sound_manager.h"
#include "shell/screens/fade_scene.h"
#include "shell/screens/view_controller.h"
#include "shell/store/local_store.h"

namespace {

class Sound : public GameWorld {
protected:
    SoundManager* sound() { return SoundManager::Instance(); }
    engine::AudioSource* music() { return sound()->backgroundSound.get(); }
    engine::AudioSource* effects() { return sound()->audioSource.get(); }
};

TEST_F(Sound, TheGameOpensOnThePlayViewWithItsMusic) {
    Boot(1);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
    ASSERT_NE(music()->clip, nullptr);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_play");
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_FLOAT_EQ(music()->volume, 1);
}

TEST_F(Sound, SoundOffPlaysNoEffectAndOnIsImmediate) {
    Boot(1);
    size_t before = Effects().size();
    LocalStore::SetSoundEnable(false);
    sound()->OpenSoundEffect(false);
    sound()->PlaySoundEffect("sfx_button", 1);
    EXPECT_EQ(Effects().size(), before);
    EXPECT_FLOAT_EQ(effects()->volume, 0);
    LocalStore::SetSoundEnable(true);
    sound()->OpenSoundEffect(true);
    EXPECT_FLOAT_EQ(effects()->volume, 1);
    sound()->PlaySoundEffect("sfx_button", 1);
    EXPECT_EQ(Effects().back(), "sfx_button");
    sound()->PlaySoundEffect("no_such_sound", 1);
    sound()->PlaySoundEffect("", 1);
    EXPECT_EQ(Effects().back(), "sfx_button") << "a missing or empty name plays nothing";
}

TEST_F(Sound, MusicOffAtStartThenFadedUp) {
    engine::SettingsStore::Open((dir.path() / "settings.db").string());
    LocalStore::SetMusicEnable(false);
    Boot(1);
    RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(music()->volume, 0);
    EXPECT_TRUE(music()->isPlaying()) << "the clip plays silently";
    sound()->OpenBGMusic(true);
    RunSeconds(0.5f);
    EXPECT_GT(music()->volume, 0.2f);
    EXPECT_LT(music()->volume, 1);
    RunSeconds(0.55f);
    EXPECT_FLOAT_EQ(music()->volume, 1);
}

TEST_F(Sound, ChangingViewCrossFadesThroughSilence) {
    Boot(1);
    RunSeconds(0.1f);
    ViewController::Instance->ShowLevel();
    RunSeconds(0.5f);
    EXPECT_LT(music()->volume, 1);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_play") << "the old clip fades out first";
    RunSeconds(0.55f);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_level_select");
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(music()->volume, 1);
    EXPECT_EQ(level(), nullptr) << "leaving the play view clears the level";
}

TEST_F(Sound, ControlBgmDipsTheMusicForThreeSeconds) {
    Boot(1);
    RunSeconds(0.1f);
    sound()->ControlBGM();
    RunSeconds(1.05f);
    EXPECT_FLOAT_EQ(music()->volume, 0);
    RunSeconds(1.9f);
    EXPECT_FLOAT_EQ(music()->volume, 0) << "still down until 3 s after the call";
    RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(music()->volume, 1);
}

TEST_F(Sound, ALostLevelFlashesWhiteAndReplaysAtThePeak) {
    Boot(1);
    FadeScene* fade = gc()->fadeScene.get();
    engine::ui::Image* flash = fade->render.get();
    engine::Handle<Level> lost = level();
    gc()->IsEnding = true;
    gc()->OnEndGame(false);
    EXPECT_TRUE(flash->gameObject()->activeSelf());
    RunSeconds(0.14f);
    EXPECT_TRUE(lost) << "covered first";
    RunSeconds(0.03f);
    EXPECT_FALSE(lost) << "replayed at the peak";
    EXPECT_GT(flash->color().a, 0.5f) << "and still nearly white";
    RunSeconds(0.17f);
    EXPECT_FALSE(flash->gameObject()->activeSelf()) << "uncovered 0.3 s after it began";
    EXPECT_TRUE(gc()->IsPlaying);
}

}  // namespace

#include "platform/engine/audio/audio.h"
#include "platform/engine/window/app_pause.h"

namespace {

TEST_F(Sound, MinimisingTheWindowStopsTheSound) {
    Boot(1);
    engine::SetAppPaused(true);
    EXPECT_TRUE(engine::Audio::Current()->allPaused());
    engine::SetAppPaused(false);
    EXPECT_FALSE(engine::Audio::Current()->allPaused());
}

}  // namespace
