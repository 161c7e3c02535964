// Logic and physics cost of one frame on the heaviest trap level (level 26,
// "Rush hour": three saws, a laser off two mirrors, a bomb conveyor), the
// whole game running headless without drawing. Prints the median and the
// 99th percentile of the frame time. Goal: p99 under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "shell/game_app.h"

namespace {

constexpr int kLevel = 26;
// The level is replayed before its first bomb can fall on the hanging character.
constexpr int kFramesPerPlay = 480;

void BM_TrapLevelFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "handhold-bench-traps";
    std::filesystem::create_directories(dir);
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.string();
    setup.level = kLevel;
    setup.drawEveryFrame = false;
    setup.adNetwork = ads::LocalNetworkSettings{1.0, 0, 0, 0.05, 0.01, 1};
    OpenGameData(setup);
    engine::Engine e;
    AddGameSubsystems(e, setup);
    LoadMainScene(setup);
    e.RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
    GameController* gc = GameController::Instance;
    if (!gc || !gc->level) {
        state.SkipWithError("level 26 did not load");
        return;
    }
    // Warm up: pictures, sounds and skeletons are loaded once.
    e.RunFrames(120);

    // The level must be live all along: the saws, the beam and the belt move.
    int notLive = 0;
    std::vector<double> samples;
    int frame = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        e.Frame();
        auto t1 = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
        notLive += !gc->IsLive();
        if (++frame % kFramesPerPlay == 0) {
            state.PauseTiming();
            gc->OnReplay();
            e.RunFrames(5);
            state.ResumeTiming();
        }
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    std::printf("level %d frame (logic + physics, no drawing): median %.3f ms, p99 %.3f ms over %zu frames%s\n", kLevel,
                at(0.5), at(0.99), samples.size(), notLive ? " (NOT all live)" : "");
    engine::SettingsStore::Close();
}

BENCHMARK(BM_TrapLevelFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
