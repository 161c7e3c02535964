// The local ad network on the frames clock: no thread, answers only as
// frames go by, the same answers for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/local_network.h"

namespace {

using ads::LocalNetwork;
using ads::LocalNetworkSettings;

// The times are picked to come out in whole frames at 60 a second: a load of 1.0 s takes 60 frames
// and a video of 2.0 s takes 120. The frame loops in Play count on these numbers, so change both
// together.
LocalNetworkSettings FramesClock(double fillRate) {
    LocalNetworkSettings s;
    s.fillRate = fillRate;
    s.initSeconds = 0.05;
    s.loadSeconds = 1.0;
    s.videoSeconds = 2.0;
    s.seed = 42;
    s.clock = LocalNetworkSettings::Clock::Frames;
    return s;
}

// Loads and shows `loads` times, frame by frame, and returns what the network said, in order.
std::vector<std::string> Play(LocalNetwork& net, int loads) {
    std::vector<std::string> heard;
    // Remembered so that the reward answer can be compared with the thread that drives the frames.
    const std::thread::id main = std::this_thread::get_id();
    ads::RewardedEvents ev;
    ev.loaded = [&](const std::string&) { heard.push_back("loaded"); };
    ev.loadFailed = [&](const std::string&, const std::string&) { heard.push_back("failed"); };
    ev.displayed = [&](const std::string&, const ads::AdInfo&) { heard.push_back("displayed"); };
    ev.rewardReceived = [&](const std::string&, const std::string&, int, const ads::AdInfo&) {
        EXPECT_EQ(std::this_thread::get_id(), main) << "answers come on the caller's thread";
        heard.push_back("reward");
    };
    ev.hidden = [&](const std::string&, const ads::AdInfo&) { heard.push_back("hidden"); };
    net.SetRewardedEvents(ev);
    for (int i = 0; i < loads; ++i) {
        net.LoadRewardedAd("unit");
        // One frame more than the 60 that make up a second, so that rounding in the sum of 1/60
        // steps can't leave the load just short of its end. The 121 frames of the show leave the
        // same margin.
        for (int f = 0; f < 61; ++f) net.AdvanceFrame(1.0 / 60);
        // After a failed load nothing is ready, so the round ends with "failed" alone and the next
        // one starts with a new load.
        if (net.IsRewardedAdReady("unit")) {
            net.ShowRewardedAd("unit", "", "");
            for (int f = 0; f < 121; ++f) net.AdvanceFrame(1.0 / 60);
        }
    }
    return heard;
}

TEST(AdNetworkFramesClock, AnswersOnlyAsFramesGoBy) {
    LocalNetwork net(FramesClock(1.0));
    bool ready = false;
    net.Initialize([&] { ready = true; });
    // Twice the 0.05 s that starting takes: a network on real time would be ready by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(ready) << "real time does not move the network";
    net.AdvanceFrame(1.0 / 60);
    net.AdvanceFrame(1.0 / 60);
    EXPECT_FALSE(ready);
    // Two frames make 0.033 s, short of 0.05. Three land on the limit itself, where rounding
    // decides, so the next check waits for the fourth, at 0.067 s.
    net.AdvanceFrame(1.0 / 60);
    net.AdvanceFrame(1.0 / 60);
    EXPECT_TRUE(ready);
    EXPECT_EQ(Play(net, 1), (std::vector<std::string>{"loaded", "displayed", "reward", "hidden"}));
}

TEST(AdNetworkFramesClock, SameSeedSameAnswers) {
    LocalNetwork a(FramesClock(0.5)), b(FramesClock(0.5));
    auto first = Play(a, 20), second = Play(b, 20);
    EXPECT_EQ(first, second);
    // Both outcomes must turn up in the 20 loads; two runs that only failed, or only succeeded,
    // would be equal whatever the seed did.
    EXPECT_NE(std::count(first.begin(), first.end(), "failed"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "reward"), 0);
}

TEST(AdNetworkFramesClock, ChosenBySetting) {
    EXPECT_EQ(LocalNetworkSettings::FromJson(R"({"clock": "frames"})").clock, LocalNetworkSettings::Clock::Frames);
    EXPECT_EQ(LocalNetworkSettings::FromJson(R"({"clock": "wall"})").clock, LocalNetworkSettings::Clock::Wall);
    EXPECT_EQ(LocalNetworkSettings::FromJson(R"({})").clock, LocalNetworkSettings::Clock::Wall);
}

}  // namespace
