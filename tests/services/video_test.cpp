// The promo video made by the build plays through the player: frames arrive
// in the panel's texture on the main thread, and the clip loops.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/video/video_player.h"
#include "platform/video/video_texture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

const std::string kPromo = std::string(HANDHOLD_BINARY_DIR) + "/generated_assets/CrossAds/Promo.mp4";

// Runs frames, real time passing, until `done` or `seconds`.
bool Pump(engine::Engine& e, const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

video::VideoPlayer* MakePlayer(const std::string& file, bool loop) {
    auto* p = engine::CreateObject("Player")->AddComponent<video::VideoPlayer>();
    p->url = file;
    p->isLooping = loop;
    p->targetTexture = "CrossAds/CrossAdsView";
    return p;
}

}  // namespace

TEST(PromoVideo, FramesArriveInTheRenderTextureAndTheClipLoops) {
    ASSERT_TRUE(std::filesystem::exists(kPromo));
    engine::Engine e;
    video::VideoPlayer* p = MakePlayer(kPromo, true);
    auto texture = video::TextureAt("CrossAds/CrossAdsView");
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->height(), 256);
    uint64_t before = texture->serial();
    p->Play();
    ASSERT_TRUE(Pump(
        e, [&] { return texture->serial() > before; }, 5));
    // The picture is opaque and not one flat colour.
    const auto& px = texture->pixels();
    EXPECT_EQ(px[3], 255);
    bool varied = false;
    for (size_t i = 4; i < px.size() && !varied; i += 4) varied = px[i] != px[0] || px[i + 1] != px[1];
    EXPECT_TRUE(varied);
    // 2 s at 12 frames a second: after 3 s of game time more than 24 frames were shown.
    ASSERT_TRUE(Pump(
        e, [&] { return p->framesShown() > 30; }, 10))
        << p->framesShown();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p->lastError().empty());
}

TEST(PromoVideo, FramesFollowTheClockNotTheDecoder) {
    engine::Engine e;
    video::VideoPlayer* p = MakePlayer(kPromo, false);
    p->Play();
    auto texture = video::TextureAt("CrossAds/CrossAdsView");
    ASSERT_TRUE(Pump(
        e, [&] { return p->framesShown() >= 1; }, 5));
    // One second of frames (60 at 60 fps) shows about twelve pictures.
    long start = p->framesShown();
    for (int i = 0; i < 60; ++i) {
        e.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // Never ahead of the clock (a slow machine may show fewer, skipping late ones).
    long shown = p->framesShown() - start;
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 13);
    // Played to its end without looping, it stops, having shown at most its 24 pictures.
    ASSERT_TRUE(Pump(
        e, [&] { return !p->isPlaying(); }, 10));
    EXPECT_GE(p->framesShown(), 13);
    EXPECT_LE(p->framesShown(), 24);
}

class BadVideoTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadVideoTest, AFileThatIsNoMp4IsOneWarningAndNoFrames) {
    testing_support::TempDir dir;
    std::string bad = dir / "cache9.mp4";
    {
        std::ofstream out(bad);
        out << GetParam();
    }
    testing_support::LogCapture log;
    engine::Engine e;
    video::VideoPlayer* p = MakePlayer(bad, true);
    p->Play();
    ASSERT_TRUE(Pump(
        e, [&] { return !p->isPlaying(); }, 5));
    EXPECT_EQ(p->framesShown(), 0);
    EXPECT_FALSE(p->lastError().empty());
    EXPECT_EQ(log.At(engine::log::Level::Warning).size(), 1u);
}

// Text, and a playlist that would have the decoder read another file.
INSTANTIATE_TEST_SUITE_P(Files, BadVideoTest,
                         ::testing::Values("this is not a video",
                                           "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n"
                                           "file:///etc/hostname\n#EXT-X-ENDLIST\n"));
