// The physics step on the heaviest level (level 26, "Rush hour": three saws,
// a laser off two mirrors, a bomb conveyor), the same program on the desktop
// and in the browser (web/bench.html), so the two figures can stand side by
// side. Prints one line, and the same figures as JSON with --json:
//   physics step on level 26: median 0.081 ms, p99 0.140 ms over 3000 steps
// Each sample is one fixed step of the physics alone, between frames of the
// game that run its logic with no time passing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gameplay/game_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/settings_store.h"
#include "shell/game_app.h"

namespace {

constexpr int kLevel = 26;
constexpr int kSteps = 3000;
// The level is played again before its first bomb can fall on the character.
constexpr int kStepsPerPlay = 480;

}  // namespace

int main(int argc, char** argv) {
    bool json = argc > 1 && std::strcmp(argv[1], "--json") == 0;
    auto dir = std::filesystem::temp_directory_path() / "handhold-bench-step";
    std::filesystem::create_directories(dir);
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.string();
    setup.level = kLevel;
    setup.drawEveryFrame = false;
    setup.adNetwork = ads::LocalNetworkSettings{1.0, 0, 0, 0.05, 0.01, 1, ads::LocalNetworkSettings::Clock::Frames};
    if (!OpenGameData(setup)) return 1;
    engine::Engine e;
    AddGameSubsystems(e, setup);
    if (!LoadMainScene(setup)) return 1;
    e.RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
    GameController* gc = GameController::Instance;
    if (!gc) {
        std::fprintf(stderr, "level %d did not load\n", kLevel);
        return 1;
    }
    e.RunFrames(120);  // pictures, sounds and skeletons load once

    auto& physics = engine::Physics2D::Get();
    std::vector<double> samples;
    samples.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        physics.FixedStep(engine::Engine::kFixedDeltaTime);
        auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        e.Frame(0);  // the logic sees the step, no more physics runs
        if ((i + 1) % kStepsPerPlay == 0) {
            gc->OnReplay();
            e.RunFrames(5);
        }
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))]; };
    if (json)
        std::printf("{\"level\": %d, \"median_ms\": %.4f, \"p99_ms\": %.4f, \"steps\": %zu}\n", kLevel, at(0.5),
                    at(0.99), samples.size());
    else
        std::printf("physics step on level %d: median %.3f ms, p99 %.3f ms over %zu steps\n", kLevel, at(0.5),
                    at(0.99), samples.size());
    engine::SettingsStore::Close();
    return 0;
}
