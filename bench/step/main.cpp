// The physics step on the heaviest level (level 26, "Rush hour": three saws,
// a laser off two mirrors, a bomb conveyor), the same program on the desktop
// and in the browser (web/bench.html), so the two figures can stand side by
// side. Prints one line, and the same figures as JSON with --json:
//   physics step on level 26: mean 3.71 us, median 3.50 us, p99 5.20 us over 3000 steps
// The game runs headless without drawing, frame after frame as it would be
// played; each sample is the time of one fixed step of the physics world
// alone, taken by two subsystems that run just before and just after it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/settings_store.h"
#include "shell/game_app.h"

namespace {

constexpr int kLevel = 26;
constexpr int kSteps = 3000;
// The level is played again before its first bomb can fall on the character.
constexpr int kFramesPerPlay = 480;

// Bracket the physics subsystem (order -100) in each fixed step.
class StepStart : public engine::Subsystem {
public:
    int order() const override { return -101; }
    void FixedStep(float) override { at = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point at;
};

class StepEnd : public engine::Subsystem {
public:
    StepEnd(const StepStart& start, std::vector<double>& samples) : start_(start), samples_(samples) {}
    int order() const override { return -99; }
    void FixedStep(float) override {
        auto now = std::chrono::steady_clock::now();
        if (samples_.size() < samples_.capacity())
            samples_.push_back(std::chrono::duration<double, std::milli>(now - start_.at).count());
    }

private:
    const StepStart& start_;
    std::vector<double>& samples_;
};

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    int level = kLevel;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc)
            level = std::atoi(argv[++i]);
    }
    if (level < 1 || level > 80) {
        std::fprintf(stderr, "usage: bench_step [--json] [--level N (1 to 80)]\n");
        return 2;
    }
    auto dir = std::filesystem::temp_directory_path() / "handhold-bench-step";
    std::filesystem::create_directories(dir);
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.string();
    setup.level = level;
    setup.drawEveryFrame = false;
    setup.adNetwork = ads::LocalNetworkSettings{1.0, 0, 0, 0.05, 0.01, 1, ads::LocalNetworkSettings::Clock::Frames};
    if (!OpenGameData(setup)) return 1;
    engine::Engine e;
    AddGameSubsystems(e, setup);
    if (!LoadMainScene(setup)) return 1;
    e.RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
    GameController* gc = GameController::Instance;
    if (!gc) {
        std::fprintf(stderr, "level %d did not load\n", level);
        return 1;
    }
    e.RunFrames(120);  // pictures, sounds and skeletons load once

    std::vector<double> samples;
    samples.reserve(kSteps);
    auto* start = e.AddSubsystem<StepStart>();
    e.AddSubsystem<StepEnd>(*start, samples);
    int frames = 0;
    while (samples.size() < kSteps) {
        e.Frame();
        if (++frames % kFramesPerPlay == 0) gc->OnReplay();
    }
    // The mean stands up to a coarse clock (browsers round their timers to
    // a few microseconds or more); the median and p99 need a fine one.
    double mean = 0;
    for (double v : samples) mean += v;
    mean /= static_cast<double>(samples.size());
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))]; };
    if (json)
        std::printf("{\"level\": %d, \"mean_us\": %.3f, \"median_us\": %.3f, \"p99_us\": %.3f, \"steps\": %zu}\n",
                    level, mean * 1e3, at(0.5) * 1e3, at(0.99) * 1e3, samples.size());
    else
        std::printf("physics step on level %d: mean %.2f us, median %.2f us, p99 %.2f us over %zu steps\n", level,
                    mean * 1e3, at(0.5) * 1e3, at(0.99) * 1e3, samples.size());
    engine::SettingsStore::Close();
    return 0;
}
