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

// Music and effects have a source each, so their volumes and switches are checked independently.
class Sound : public GameWorld {
protected:
    SoundManager* sound() { return SoundManager::Instance(); }
    engine::AudioSource* music() { return sound()->backgroundSound.get(); }
    engine::AudioSource* effects() { return sound()->audioSource.get(); }
    // Boots with every track decoded, so that the music starts on a known frame.
    void BootWithMusic(int lv) {
        Boot(lv);
        sound()->WaitForMusic();
        // The wait only finishes the decoding; the sound manager takes the decoded clip in a
        // frame.
        Frame();
    }
};

TEST_F(Sound, TheGameOpensOnThePlayViewWithItsMusic) {
    BootWithMusic(1);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
    ASSERT_NE(music()->clip, nullptr);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_play");
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_FLOAT_EQ(music()->volume, 1);
}

TEST_F(Sound, SoundOffPlaysNoEffectAndOnIsImmediate) {
    Boot(1);
    // The boot may have played effects already, so the count is compared with this one and not
    // with zero.
    size_t before = Effects().size();
    // The stored switch and the live source are set separately, and both are changed here as a
    // pair. The unchanged count then shows that the effect is not started at all, rather than
    // played at volume 0.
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
    // The store is opened by hand because the switch has to be saved before the boot, so that the
    // music finds itself off when it starts.
    engine::SettingsStore::Open((dir.path() / "settings.db").string());
    LocalStore::SetMusicEnable(false);
    BootWithMusic(1);
    RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(music()->volume, 0);
    EXPECT_TRUE(music()->isPlaying()) << "the clip plays silently";
    sound()->OpenBGMusic(true);
    RunSeconds(0.5f);
    // The fade takes about a second: partway up after 0.5 s, and full by 1.05 s.
    EXPECT_GT(music()->volume, 0.2f);
    EXPECT_LT(music()->volume, 1);
    RunSeconds(0.55f);
    EXPECT_FLOAT_EQ(music()->volume, 1);
}

TEST_F(Sound, ChangingViewCrossFadesThroughSilence) {
    BootWithMusic(1);
    RunSeconds(0.1f);
    ViewController::Instance->ShowLevel();
    // Each half of the change takes about a second. At 0.5 s the old clip is still fading, by 1.05
    // s the new one has replaced it, and by 2.05 s it is at full volume.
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
    BootWithMusic(1);
    RunSeconds(0.1f);
    sound()->ControlBGM();
    // Counted from the call, the checks fall at 1.05 s (silent), 2.95 s (still silent) and 4.05 s
    // (back to full), so the music has about a second to go down and a second to come up.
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
    // The handle turns false when the replay destroys this level, which marks the moment of the
    // replay.
    engine::Handle<Level> lost = level();
    gc()->IsEnding = true;
    gc()->OnEndGame(false);
    EXPECT_TRUE(flash->gameObject()->activeSelf());
    // The checks fall at 0.14, 0.17 and 0.34 s, so the replay has to come between the first two,
    // around the middle of the 0.3 s flash.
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

// No frame runs between the switch and the check, so the pause has to reach the audio at once, and
// so does its end.
TEST_F(Sound, MinimisingTheWindowStopsTheSound) {
    Boot(1);
    engine::SetAppPaused(true);
    EXPECT_TRUE(engine::Audio::Current()->allPaused());
    engine::SetAppPaused(false);
    EXPECT_FALSE(engine::Audio::Current()->allPaused());
}

}  // namespace

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "shell/audio/clip_loader.h"
#include "shell/core/resources_cache.h"

namespace {

// Music whose decoding the test lets finish, one track at a time.
class HeldMusic : public Sound {
protected:
    void SetUp() override {
        // The decoder is shared by all loaders and outlives this fixture, so the old one is kept
        // and put back in TearDown.
        saved_ = ClipLoader::decoder();
        ClipLoader::decoder() = [this](const std::string& path, std::string* whyNot) {
            // Only the music is held; the voices decode as usual.
            if (path.rfind("Sounds/music_", 0) == 0) {
                // The lock lasts only to the end of this block, so the decoding below runs
                // unlocked and does not hold up a Release.
                std::unique_lock lock(mutex_);
                // The predicate looks at the set, so a track released before its decode begins
                // passes straight through, and a wake-up meant for another track goes back to
                // waiting.
                released_.wait(lock, [&] { return open_.count(path) > 0; });
            }
            return engine::AudioClip::Load(path, whyNot);
        };
    }
    // The order matters. All held tracks are released first, so that no worker is left waiting
    // while the base class tears the game down, and the decoder, which uses this fixture's
    // members, is replaced last. Releasing a track twice does no harm.
    void TearDown() override {
        Release("Sounds/music_play");
        Release("Sounds/music_menu");
        Release("Sounds/music_level_select");
        Sound::TearDown();
        ClipLoader::decoder() = saved_;
    }
    void Release(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            open_.insert(path);
        }
        // Everyone is woken, since waiters may be held on different tracks and each checks for its
        // own.
        released_.notify_all();
    }
    // Lets `path` decode, waits for it, and runs the frame that takes it.
    void FinishDecoding(const std::string& path) {
        Release(path);
        sound()->WaitForMusic(path);
        Frame();
    }

    ClipLoader::Decoder saved_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Tracks allowed to decode, guarded by mutex_. Paths are only added, so a release lasts for
    // the rest of the test.
    std::set<std::string> open_;
};

TEST_F(HeldMusic, MusicAskedForWhileDecodingStartsOnceItIs) {
    // A track already in the cache needs no decoding, so there would be nothing to hold.
    if (ResourcesCache::Holds("Sounds/music_play")) GTEST_SKIP() << "decoded by an earlier test in this process";
    Boot(1);
    // Frames keep running while the decode is held, so a start that came too early would show
    // here.
    RunSeconds(0.5f);
    EXPECT_EQ(sound()->musicDecoding(), "Sounds/music_play");
    EXPECT_FALSE(music()->isPlaying()) << "nothing plays before the track is ready";
    EXPECT_TRUE(gc()->IsPlaying) << "the level does not wait for its music";
    FinishDecoding("Sounds/music_play");
    ASSERT_NE(music()->clip, nullptr);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_play");
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_TRUE(music()->loop);
    EXPECT_EQ(sound()->musicDecoding(), "");
}

TEST_F(HeldMusic, MusicChangedWhileDecodingPlaysOnlyTheLastAsked) {
    if (ResourcesCache::Holds("Sounds/music_play") || ResourcesCache::Holds("Sounds/music_level_select"))
        GTEST_SKIP() << "decoded by an earlier test in this process";
    Boot(1);
    ViewController::Instance->ShowLevel();
    // The later request replaces the earlier one, although the play music is still being decoded.
    EXPECT_EQ(sound()->musicDecoding(), "Sounds/music_level_select");
    FinishDecoding("Sounds/music_play");
    RunSeconds(0.2f);
    EXPECT_FALSE(music()->isPlaying()) << "the play music, no longer wanted, never starts";
    Release("Sounds/music_menu");  // the tracks decode in turn: the menu's comes before
    FinishDecoding("Sounds/music_level_select");
    ASSERT_NE(music()->clip, nullptr);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_level_select");
    EXPECT_TRUE(music()->isPlaying());
    // Back to a track decoded meanwhile: it plays at once, after the fade.
    ViewController::Instance->ShowGamePlay();
    // Long enough for the level list's music to fade out, after which the clip is exchanged.
    RunSeconds(1.1f);
    EXPECT_EQ(music()->clip->name(), "Sounds/music_play");
    EXPECT_TRUE(music()->isPlaying());
}

// Each test of this file runs in a process of its own (ctest), whose resource cache starts empty.
TEST_F(Sound, AMissingTrackIsReportedOnceAndPlaysNothing) {
    BootWithMusic(1);
    // The first path is missed by a loader in the background before the music asks for it, the
    // second only when the music asks. Either way one warning is expected.
    for (bool inBackground : {true, false}) {
        std::string path = inBackground ? "Sounds/music_gone_early" : "Sounds/music_gone";
        if (inBackground) {
            ClipLoader loader;
            loader.Start(path);
            loader.WaitAll();
            // The value_or turns an empty answer and a null clip into the same nullptr, so either
            // passes.
            EXPECT_EQ(loader.TryTake(path).value_or(nullptr), nullptr);
        }
        // With a single entry, the main view has no other track to choose.
        sound()->listMusicMainMenu = {path};
        ViewController::Instance->ShowMain();
        RunSeconds(1.1f);
        // Leaving and coming back asks for the missing track a second time, which must add no
        // second warning. Each 1.1 s lets the change of music finish.
        ViewController::Instance->ShowGamePlay();
        RunSeconds(1.1f);
        ViewController::Instance->ShowMain();
        RunSeconds(1.1f);
        EXPECT_FALSE(music()->isPlaying());
        EXPECT_EQ(music()->clip, nullptr);
        int messages = 0;
        // The path is matched with its quotes, so that "Sounds/music_gone" is not also found in a
        // line about "Sounds/music_gone_early".
        for (const std::string& line : log.At(engine::log::Level::Warning))
            if (line.find("\"" + path + "\"") != std::string::npos) ++messages;
        EXPECT_EQ(messages, 1) << path;
    }
    EXPECT_TRUE(gc() != nullptr);
}

// A clip is decoded once, on either lane: every later take shares that clip
// and its samples, kept in the resource cache.
TEST_F(Sound, AClipTakenAgainIsTheSameClipAndSamples) {
    BootWithMusic(1);
    ClipLoader loader;
    const std::string later = "Sounds/sfx_locked", soon = "Sounds/sfx_button";
    // A clip cached earlier would not go through this loader's lanes, and the test would show
    // nothing about them.
    if (ResourcesCache::Holds(later) || ResourcesCache::Holds(soon))
        GTEST_SKIP() << "taken by an earlier test in this process";
    loader.Start(later, ClipLoader::Priority::Later);
    loader.Start(soon, ClipLoader::Priority::Soon);
    loader.WaitAll();
    for (const std::string& path : {later, soon}) {
        auto first = loader.Take(path);
        ASSERT_NE(first, nullptr) << path;
        EXPECT_TRUE(ResourcesCache::Holds(path));
        auto again = loader.Take(path);
        EXPECT_EQ(again, first) << path;
        // The addresses are compared, not the contents: a second decode with equal samples would
        // fail here.
        EXPECT_EQ(again->samples().data(), first->samples().data());
        EXPECT_GT(first->sampleFrames(), 0);
    }
}

TEST_F(HeldMusic, TheGameEndingWhileATrackDecodesLosesNothing) {
    Boot(1);
    RunSeconds(0.2f);
    // The engine goes with a decode still held: the worker finishes after its loader waits.
    std::thread release([this] {
        // The pause gives the reset below time to begin while the track is still held.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Release("Sounds/music_play");
        Release("Sounds/music_menu");
        Release("Sounds/music_level_select");
    });
    // This thread may block here until the worker is done, so the release has to come from another
    // one.
    engine_.reset();
    // Joined before the test ends, since the thread uses the fixture.
    release.join();
    EXPECT_TRUE(log.At(engine::log::Level::Error).empty());
}

}  // namespace
