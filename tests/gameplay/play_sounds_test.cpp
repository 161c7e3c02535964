// The sound effects of play decode ahead of their moments: from start-up on,
// the one wanted soonest first, and none in a frame of the first level play.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "gameplay/game_world.h"
#include "gameplay/play_sounds.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/settings_store.h"
#include "shell/audio/clip_loader.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/resources_cache.h"
#include "shell/store/local_store.h"

namespace {

class SoundsOfPlay : public GameWorld {
protected:
    void SetUp() override {
        saved_ = ClipLoader::decoder();
        main_ = std::this_thread::get_id();
        ClipLoader::decoder() = [this](const std::string& path, std::string* whyNot) {
            if (std::this_thread::get_id() == main_) {
                mainDecodes.push_back({path, engine::Engine::Current().frameCount});
            } else if (path == kGate) {
                // The effects' worker is held here, so that what is queued behind stays queued.
                std::unique_lock lock(mutex_);
                gateEntered_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return gateOpen_; });
                return std::shared_ptr<engine::AudioClip>();
            }
            return engine::AudioClip::Load(path, whyNot);
        };
    }
    void TearDown() override {
        OpenGate();
        GameWorld::TearDown();
        ClipLoader::decoder() = saved_;
    }
    // Holds the effects' worker on a clip of its own, until OpenGate.
    void HoldTheWorker(SoundManager& sounds) {
        sounds.PreloadSoundEffect(kGate.substr(std::string("Sounds/").size()), -1);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return gateEntered_; });
    }
    void OpenGate() {
        std::lock_guard lock(mutex_);
        gateOpen_ = true;
        changed_.notify_all();
    }
    // Plays a recording from the level's first frame to its outcome.
    void Replay(const std::string& name) {
        ASSERT_TRUE(PlayRecording(name + ".jsonl", [&] { return !gc()->IsLive(); })) << name << " reached no outcome";
        RunSeconds(2);  // and the won level's popup
    }

    struct Decode {
        std::string path;
        uint64_t frame;  // 0: start-up
    };
    std::vector<Decode> mainDecodes;  // main thread only

private:
    // No file and never taken, so never in the resource cache, which lasts
    // the whole process: a clip an earlier test had played would not be
    // decoded again, and the worker would never reach the gate.
    inline static const std::string kGate = "Sounds/held_by_the_test";
    ClipLoader::Decoder saved_;
    std::thread::id main_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool gateEntered_ = false, gateOpen_ = false;
};

// A trap's touch and fall, a catcher, a win and its popup: each effect was
// decoded before the first frame, on the worker or by the end of start-up.
class FirstLevelPlay : public SoundsOfPlay, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstLevelPlay, DecodesNoSoundInAFrame) {
    const std::string name = GetParam();
    Boot(std::stoi(name.substr(std::string("level_").size())));
    Replay(name);
    EXPECT_FALSE(Effects().empty());
    for (const Decode& d : mainDecodes) EXPECT_EQ(d.frame, 0u) << d.path << " decoded in frame " << d.frame;
}

INSTANTIATE_TEST_SUITE_P(Recordings, FirstLevelPlay,
                         ::testing::Values("level_50_lose", "level_18_lose", "level_46_lose", "level_15_win",
                                           "level_61_win"));

TEST_F(SoundsOfPlay, EffectsDecodeByTheMomentTheyAreWantedWhateverTheOrderAsked) {
    // The resource cache lasts the process: a clip an earlier test played is never queued again.
    for (const PlaySound& s : CommonPlaySounds())
        if (ResourcesCache::Holds("Sounds/" + s.name)) GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    engine::SettingsStore::Open((dir.path() / "settings.db").string());
    engine_ = std::make_unique<engine::Engine>();
    SoundManager& sounds = *SoundManager::Instance();
    HoldTheWorker(sounds);
    // A level's voices, asked for at its load after the effects of start-up,
    // still come before the won level's fanfare.
    PreloadPlaySounds(CommonPlaySounds());
    GameController::PreloadCatcherSounds();
    GameController::PreloadLevelVoices(7);
    std::vector<std::string> queued = sounds.QueuedEffects();
    std::map<std::string, PlayMoment> moments;
    for (const PlaySound& s : CommonPlaySounds()) moments["Sounds/" + s.name] = s.moment;
    moments["Sounds/sfx_win_lvl7"] = moments["Sounds/sfx_lose_lvl7"] = PlayMoment::Pose;
    ASSERT_GE(queued.size(), CommonPlaySounds().size() + 2);
    EXPECT_EQ(queued.front(), "Sounds/sfx_tay_co_gian") << "a drag comes first";
    PlayMoment last = PlayMoment::Drag;
    for (const std::string& path : queued) {
        PlayMoment m = moments.count(path) ? moments[path] : PlayMoment::Catch;  // the catchers' own
        EXPECT_GE(m, last) << path << " queued behind a later moment";
        last = m;
    }
    auto at = [&](const std::string& path) { return std::find(queued.begin(), queued.end(), path) - queued.begin(); };
    EXPECT_LT(at("Sounds/sfx_lose_lvl7"), at("Sounds/sfx_win_sound"));
    EXPECT_LT(at("Sounds/sfx_fail_sound"), at("Sounds/sfx_lose_lvl7"));
    // Asked for again (the next level's load), nothing is queued twice.
    PreloadPlaySounds(CommonPlaySounds());
    EXPECT_EQ(sounds.QueuedEffects(), queued);
    OpenGate();
    engine_.reset();
}

TEST_F(SoundsOfPlay, SoundSwitchedOffQueuesNothing) {
    engine::SettingsStore::Open((dir.path() / "settings.db").string());
    LocalStore::SetSoundEnable(false);
    Boot(50);
    Replay("level_50_lose");
    EXPECT_TRUE(mainDecodes.empty());
    EXPECT_TRUE(SoundManager::Instance()->QueuedEffects().empty());
    EXPECT_TRUE(Effects().empty());
}

}  // namespace
