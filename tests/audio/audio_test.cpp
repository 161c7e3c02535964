// Clips, sources and the audio subsystem, on SDL's dummy driver and with no
// mixer at all.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "audio/wav_fixture.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/engine.h"
#include "support/fields.h"
#include "support/log_capture.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioConfig;
using engine::AudioSource;
using engine::log::Level;
using testing_support::LogCapture;
using testing_support::SoundAssets;

// SDL's dummy driver opens without sound hardware and plays to nowhere, so the mixer runs on any
// machine.
const std::vector<std::string> kDummy = {"dummy"};
// SDL has no driver of this name, so opening fails and the code without a mixer is tested.
const std::vector<std::string> kNoDevice = {"no-such-driver"};

class AudioTest : public ::testing::Test {
protected:
    // The sound files have to be in place before a test loads a clip.
    void SetUp() override { SoundAssets::Get(); }

    // An engine with audio on `drivers`.
    struct World {
        // `channels` is the number of mixing channels at the start, `maxChannels` the ceiling up
        // to which more are added.
        explicit World(std::vector<std::string> drivers, int channels = 16, int maxChannels = 256) {
            AudioConfig config;
            config.drivers = std::move(drivers);
            config.channels = channels;
            config.maxChannels = maxChannels;
            audio = engine.AddSubsystem<Audio>(config);
        }
        // The clip is set after the component has joined an active object, so nothing starts by
        // itself and a test calls Play when it wants the clip.
        AudioSource* Source(const std::string& name, const std::string& clipPath, bool loop) {
            auto* s = engine::CreateObject(name)->AddComponent<AudioSource>();
            s->clip = AudioClip::Load(clipPath);
            s->loop = loop;
            return s;
        }
        // Picks out the voices of one source: one for its own clip and one for each one-shot.
        // Callers tell them apart by `oneShot`, not by their order.
        std::vector<engine::VoiceState> VoicesOf(const AudioSource* s) const {
            std::vector<engine::VoiceState> out;
            for (auto& v : audio->voices())
                if (v.source == s) out.push_back(v);
            return out;
        }
        engine::Engine engine;
        // Points at the subsystem made inside `engine`; World does not delete it.
        Audio* audio;
    };
};

// A WAV file must give samples with and without the mixer, so the same checks run for both
// drivers.
TEST_F(AudioTest, GeneratedWavLoadsWithAndWithoutTheMixer) {
    for (const auto& drivers : {kDummy, kNoDevice}) {
        SCOPED_TRACE(drivers[0]);
        World w(drivers);
        EXPECT_EQ(w.audio->mixerOpen(), drivers == kDummy);
        auto clip = AudioClip::Load("Sounds/tone_half");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->decoded());
        EXPECT_EQ(clip->name(), "Sounds/tone_half");
        // The path is given without an extension, and the loader finds the .wav file for it.
        EXPECT_EQ(std::filesystem::path(clip->file()).filename(), "tone_half.wav");
        // 22050 Hz mono is converted to 44100 Hz stereo.
        EXPECT_NEAR(clip->length(), 0.5f, 0.005f);
        // Left and right samples alternate, so an odd count would end in half a pair.
        EXPECT_EQ(clip->samples().size() % 2, 0u);
        int16_t loudest = 0;
        // Conversion changes single samples, so the test looks for the loudest one: a peak above
        // 7000 shows that the tone came through and not silence.
        for (int16_t s : clip->samples()) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(loudest, 7000);
        // A clip in use is shared, not decoded twice.
        EXPECT_EQ(AudioClip::Load("Sounds/tone_half"), clip);
    }
}

// Unlike a WAV file, an Ogg file needs the mixer for decoding. Without it the clip is still found
// and not null, but it has no samples.
TEST_F(AudioTest, OggClipIsDecodedByTheMixerAndOnlyFoundWithoutOne) {
    for (const auto& drivers : {kDummy, kNoDevice}) {
        SCOPED_TRACE(drivers[0]);
        World w(drivers);
        auto clip = AudioClip::Load("Sounds/chime");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(std::filesystem::path(clip->file()).extension(), ".ogg");
        EXPECT_EQ(clip->decoded(), w.audio->mixerOpen());
        if (clip->decoded()) {
            EXPECT_NEAR(clip->length(), 0.25f, 0.005f);
        } else {
            // Known to exist, but without samples it plays for no time.
            EXPECT_EQ(clip->length(), 0.0f);
            AudioSource* s = w.Source("sfx", "Sounds/chime", false);
            // Play counts as playing at once; the next frame sees that a clip of length 0 is over.
            s->Play();
            EXPECT_TRUE(s->isPlaying());
            w.engine.Frame();
            EXPECT_FALSE(s->isPlaying());
        }
    }
}

// A sound that is absent and files that cannot be decoded all give null, and the warning tells the
// two kinds apart.
TEST_F(AudioTest, MissingOrBrokenClipGivesNothingWithOneWarning) {
    World w(kDummy);
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"Sounds/absent", "no sound \"Sounds/absent\""},
        {"Sounds/garbage", "cannot read sound \"Sounds/garbage\""},
        {"Sounds/empty", "cannot read sound \"Sounds/empty\""},
        {"Sounds/cut", "cannot read sound \"Sounds/cut\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case keeps the count of lines free of the earlier ones.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, Level::Warning);
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
    }
}

TEST_F(AudioTest, TemplateFieldsOfTheSource) {
    const engine::ComponentType* type = engine::TypeRegistry::Get().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& f : type->fields) fields.emplace_back(f.name, f.kind);
    // Comparing whole vectors fixes the order of the fields too, not just their names and kinds.
    EXPECT_EQ(
        fields,
        (std::vector<std::pair<std::string, std::string>>{
            {"clip", "audio clip"}, {"volume", "float"}, {"loop", "bool"}, {"playOnAwake", "bool"}, {"mute", "bool"}}));

    testing_support::NoReferences context;
    World w(kDummy);
    auto* source = engine::CreateObject("music")->AddComponent<AudioSource>();
    // Reads the field from JSON as a template would: the text is a path and becomes a loaded clip.
    type->FindField("clip")->read(*source, engine::Json("Sounds/tone_long"), context);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "Sounds/tone_long");

    // A path that finds no clip is a broken reference, reported once, by the loader.
    LogCapture log;
    try {
        type->FindField("clip")->read(*source, engine::Json("Sounds/absent"), context);
        // Reached only when the read did not throw.
        ADD_FAILURE() << "a missing clip was accepted";
    } catch (const engine::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("no sound \"Sounds/absent\""), std::string::npos);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioTest, OneShotPlaysOverTheClipAtTheScaledVolume) {
    World w(kDummy);
    AudioSource* s = w.Source("effects", "Sounds/tone_long", true);
    s->volume = 0.5f;
    s->Play();
    s->PlayOneShot(AudioClip::Load("Sounds/tone_half"), 0.4f);
    s->PlayOneShot(nullptr, 1.0f);  // nothing
    w.engine.Frame();

    auto voices = w.VoicesOf(s);
    ASSERT_EQ(voices.size(), 2u);
    // The order of the two voices is not assumed.
    const auto& main = voices[0].oneShot ? voices[1] : voices[0];
    const auto& shot = voices[0].oneShot ? voices[0] : voices[1];
    EXPECT_FLOAT_EQ(main.volume, 0.5f);
    // The one-shot's scale multiplies the source's volume: 0.5 x 0.4 = 0.2.
    EXPECT_FLOAT_EQ(shot.volume, 0.2f);
    // The device counts from 0 to 128, so 0.5 becomes 64, and 0.2 becomes 25.6, rounded to 26.
    EXPECT_EQ(main.deviceVolume, 64);
    EXPECT_EQ(shot.deviceVolume, 26);
    EXPECT_GE(shot.channel, 0);
    EXPECT_NE(shot.channel, main.channel);

    // The source's volume is read every frame, one-shots included; mute silences both.
    s->volume = 1.0f;
    w.engine.Frame();
    // With the source at 1 the one-shot is left with its own 0.4, which is 51.2 and so 51, while
    // the clip gets the full 128.
    for (const auto& v : w.VoicesOf(s)) EXPECT_EQ(v.deviceVolume, v.oneShot ? 51 : 128);
    s->mute = true;
    w.engine.Frame();
    for (const auto& v : w.VoicesOf(s)) EXPECT_EQ(v.deviceVolume, 0);
    s->mute = false;

    // The one-shot ends after its half second; the source's own clip plays on.
    w.engine.RunFrames(25);
    EXPECT_EQ(w.VoicesOf(s).size(), 2u);
    w.engine.RunFrames(8);
    voices = w.VoicesOf(s);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FALSE(voices[0].oneShot);
    EXPECT_TRUE(s->isPlaying());
}

// Runs one script of calls on each driver, notes the state after each step, and compares the two
// lists with each other and with the expected one.
TEST_F(AudioTest, SourceStatesAreTheSameWithAndWithoutADevice) {
    // Every call works without a mixer, and what plays is decided the same way.
    std::vector<std::vector<std::string>> seen;
    for (const auto& drivers : {kDummy, kNoDevice}) {
        SCOPED_TRACE(drivers[0]);
        // Set up before World, because the warning about the driver comes while the audio opens.
        LogCapture log;
        World w(drivers);
        // The dummy driver has a working mixer but counts as silent as well.
        EXPECT_TRUE(w.audio->silent());
        if (drivers == kNoDevice) {
            EXPECT_FALSE(w.audio->mixerOpen());
            EXPECT_EQ(w.audio->channelCount(), 0);
            ASSERT_EQ(log.At(Level::Warning).size(), 1u);
            EXPECT_NE(log.At(Level::Warning)[0].find("no-such-driver"), std::string::npos);
        }
        AudioSource* s = w.Source("sfx", "Sounds/tone_half", false);
        std::vector<std::string> states;
        auto note = [&](const char* step) {
            states.push_back(fmt::format("{}: playing {} paused {} voices {} time {:.3f}", step, s->isPlaying(),
                                         s->isPaused(), w.VoicesOf(s).size(), s->time()));
        };
        s->Play();
        note("play");
        w.engine.RunFrames(6);
        note("0.1 s");
        s->Pause();
        // The source is paused for these 6 frames, so its time stays at 0.1 s.
        w.engine.RunFrames(6);
        note("paused");
        s->Play();
        w.engine.RunFrames(6);
        note("resumed");
        // Started before the hold, so the source has two voices while everything is held.
        s->PlayOneShot(AudioClip::Load("Sounds/tone_long"), 0.5f);
        w.audio->PauseAll(true);
        w.engine.RunFrames(60);
        note("all held");
        w.audio->PauseAll(false);
        // The clip stood at 0.2 s of 0.5 s, so 30 frames take it past its end. The longer one-shot
        // still sounds, which is why the source counts as playing although its time is back at 0.
        w.engine.RunFrames(30);
        note("clip over");
        // Stop ends the one-shot too, so no voice is left.
        s->Stop();
        note("stopped");
        w.engine.RunFrames(2);
        if (drivers == kNoDevice) {
            for (const auto& v : w.audio->voices()) EXPECT_EQ(v.channel, -1);
        }
        seen.push_back(states);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], (std::vector<std::string>{
                           "play: playing true paused false voices 1 time 0.000",
                           "0.1 s: playing true paused false voices 1 time 0.100",
                           "paused: playing false paused true voices 1 time 0.100",
                           "resumed: playing true paused false voices 1 time 0.200",
                           "all held: playing true paused false voices 2 time 0.200",
                           "clip over: playing true paused false voices 1 time 0.000",
                           "stopped: playing false paused false voices 0 time 0.000",
                       }));
}

// After 0.75 s the looping source is 0.25 s into its second pass, while the other has ended and
// reports a time of 0.
TEST_F(AudioTest, LoopingSourceStartsAgainAtTheEndOfItsClip) {
    const struct {
        bool loop;
        bool playingAfter;
        float timeAfter;
    } cases[] = {{true, true, 0.25f}, {false, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        World w(kDummy);
        AudioSource* s = w.Source("music", "Sounds/tone_half", c.loop);
        s->Play();
        w.engine.RunFrames(45);  // 0.75 s of a 0.5 s clip
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        EXPECT_NEAR(s->time(), c.timeAfter, 0.01f);
        if (c.loop) {
            // The mixer loops the channel too: it still plays the same voice.
            auto voices = w.VoicesOf(s);
            ASSERT_EQ(voices.size(), 1u);
            EXPECT_GE(voices[0].channel, 0);
            // Ten more seconds are about twenty passes, enough to show that the loop does not run
            // out.
            w.engine.RunFrames(600);
            EXPECT_TRUE(s->isPlaying());
            // Looping switched off: the pass under way is the last.
            s->loop = false;
            float left = s->clip->length() - s->time();
            // About 0.25 s is left, so this stops just short of the end and the 3 frames below go
            // past it.
            w.engine.RunFrames(static_cast<int>(left * 60) - 1);
            EXPECT_TRUE(s->isPlaying());
            w.engine.RunFrames(3);
            EXPECT_FALSE(s->isPlaying());
        }
    }
}

// Two pauses act apart from each other: one that holds all voices and one that belongs to a
// source. `music` has only the first, `held` has both, so the release must wake `music` alone.
TEST_F(AudioTest, PauseAllHoldsEveryVoiceAndKeepsASourcesOwnPause) {
    World w(kDummy);
    AudioSource* music = w.Source("music", "Sounds/tone_long", true);
    AudioSource* held = w.Source("held", "Sounds/tone_long", true);
    music->Play();
    held->Play();
    w.engine.RunFrames(6);
    held->Pause();
    w.audio->PauseAll(true);
    EXPECT_TRUE(w.audio->allPaused());
    w.engine.RunFrames(30);
    // The 6 frames before the hold make 0.1 s, and the 30 held frames add nothing.
    EXPECT_NEAR(music->time(), 0.1f, 1e-4f);
    // A hold does not change what the source reports, only what the device does.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(w.VoicesOf(music)[0].devicePaused);

    // A one-shot asked for meanwhile waits for the release.
    music->PlayOneShot(AudioClip::Load("Sounds/tone_half"));
    w.engine.RunFrames(3);
    for (const auto& v : w.VoicesOf(music)) {
        if (v.oneShot) {
            // A voice that waits has no channel yet, which -1 stands for.
            EXPECT_EQ(v.channel, -1);
        }
    }

    w.audio->PauseAll(false);
    w.engine.RunFrames(6);
    // Time goes on from 0.1 s, so 6 frames bring it to 0.2 s.
    EXPECT_NEAR(music->time(), 0.2f, 1e-4f);
    for (const auto& v : w.VoicesOf(music)) {
        EXPECT_GE(v.channel, 0);
        EXPECT_FALSE(v.devicePaused);
    }
    // The source's own pause outlasts the release and keeps its time at 0.1 s.
    EXPECT_TRUE(held->isPaused());
    EXPECT_FALSE(held->isPlaying());
    EXPECT_TRUE(w.VoicesOf(held)[0].devicePaused);
    EXPECT_NEAR(held->time(), 0.1f, 1e-4f);
    held->Play();  // resumes where it was
    w.engine.RunFrames(6);
    EXPECT_NEAR(held->time(), 0.2f, 1e-4f);
    EXPECT_FALSE(w.VoicesOf(held)[0].devicePaused);
}

TEST_F(AudioTest, ChannelsAreAddedWhenAllAreBusy) {
    LogCapture log;
    // Starts with 4 channels and may grow to 16.
    World w(kDummy, 4, 16);
    EXPECT_EQ(w.audio->channelCount(), 4);
    AudioSource* s = w.Source("crowd", "Sounds/tone_long", false);
    auto clip = AudioClip::Load("Sounds/tone_long");
    for (int i = 0; i < 10; ++i) s->PlayOneShot(clip);
    // Ten sounds lead to 16 channels, so the growth goes beyond what is needed at once and stops
    // at the ceiling.
    EXPECT_EQ(w.audio->channelCount(), 16);
    std::set<int> channels;
    for (const auto& v : w.VoicesOf(s)) channels.insert(v.channel);
    // A set drops duplicates, so ten entries show that no two voices share a channel.
    EXPECT_EQ(channels.size(), 10u);
    EXPECT_EQ(channels.count(-1), 0u);
    EXPECT_TRUE(log.At(Level::Warning).empty());

    // Past the ceiling a sound goes unheard, with one warning, but still counts as playing.
    for (int i = 0; i < 10; ++i) s->PlayOneShot(clip);
    EXPECT_EQ(w.audio->channelCount(), 16);
    // Twenty voices on 16 channels leave four without one, yet the log must hold a single warning
    // for them.
    EXPECT_EQ(w.VoicesOf(s).size(), 20u);
    ASSERT_EQ(log.At(Level::Warning).size(), 1u);
    EXPECT_NE(log.At(Level::Warning)[0].find("all 16 mixing channels are busy"), std::string::npos);
}

TEST_F(AudioTest, SourcePlaysWhenEnabledAndFallsSilentWhenDisabledOrDestroyed) {
    World w(kDummy);
    engine::GameObject* o = engine::CreateObject("jingle");
    // Made inactive first, so that the clip is in place before the source is enabled.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AudioClip::Load("Sounds/tone_long");
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    // No Play is called: activating the object starts the clip, since playOnAwake keeps its
    // default.
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Disabling removes the voice instead of pausing it, so enabling the source below starts a new
    // one.
    EXPECT_TRUE(w.audio->voices().empty());

    s->SetEnabled(true);
    ASSERT_TRUE(s->isPlaying());
    engine::Destroy(o);
    // The destroyed object is given a frame to go before its voice is looked for.
    w.engine.Frame();
    EXPECT_TRUE(w.audio->voices().empty());
}

}  // namespace
