/*
 * Turns the command line into one run of the program and its exit code. Options are parsed first,
 * then the setup is filled in and the game data opened, and only then is the engine built with its
 * subsystems and a scene. One of four drivers follows: a recorded input, a play-through, a bounded
 * headless run or the window loop. Frame timings and the screenshot come last, while the engine is
 * still alive.
 */
#include <clocale>
#include <cstdio>

#include "app/automation.h"
#include "app/demo_skeleton.h"
#include "app/options.h"
#include "app/playthrough.h"
#include "demos/demo_scene.h"
#include "gameplay/game_controller.h"
#include "gameplay/level_file.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/loop/window_loop.h"
#include "platform/engine/render/renderer.h"
#include "shell/game_app.h"

namespace {

// Headless runs without a bound stop after this much game time.
constexpr double kDefaultHeadlessSeconds = 10.0;

// A frame count wins over seconds, and seconds win over the fallback. Seconds turn into frames at
// 60 a second, rounded to the nearest: 2.51 s is 150.6 frames, plus 0.5 is 151.1, cut to 151.
long FrameBound(const Options& o, double fallbackSeconds) {
    if (o.frames) return *o.frames;
    double seconds = o.seconds ? *o.seconds : fallbackSeconds;
    return static_cast<long>(seconds * 60.0 + 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before any other work, so that the start time given to the timing log covers option
    // parsing and data loading too.
    const double startedAt = engine::SteadySeconds();
    // Numbers shown to the player use the device's decimal separator.
    std::setlocale(LC_NUMERIC, "");
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "handhold: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("handhold %s\n", HANDHOLD_VERSION);
        return 0;
    }

    GameSetup setup;
    setup.headless = o.headless;
    setup.dataDir = o.dataDir;
    setup.level = o.level;
    // Nobody looks at a headless frame: only a screenshot draws one, the last.
    setup.drawEveryFrame = false;
    if (!o.remoteConfig.empty()) setup.remoteConfigAddress = o.remoteConfig;
    if (!o.levelFile.empty()) {
        std::string why;
        auto asset = LoadLevelFile(o.levelFile, &why);
        if (!asset) {
            std::fprintf(stderr, "handhold: %s\n", why.c_str());
            return 2;
        }
        int number = o.level ? *o.level : LevelNumberOfFile(o.levelFile).value_or(1);
        GameController::levelFile = asset;
        GameController::levelFileLevel = number;
        setup.level = number;
    }
    // Recorded runs print their log for the bug report.
    if (!o.inputFile.empty()) engine::log::ConsoleToStdout(true);
    // A play-through prints a line a level; its log stays in the data folder.
    if (!o.playthroughDir.empty()) engine::log::ConsoleMinimum(engine::log::Level::Warning);
    std::string error;
    // Declared before the engine and so destroyed after it: the plan's destructor closes the
    // settings store and may remove the data folder.
    PlaythroughPlan playthrough;
    // This may put a new folder into setup.dataDir, so it has to come before OpenGameData; the
    // check for a fresh store needs the opened data and comes after.
    if (!o.playthroughDir.empty() && !PreparePlaythrough(o, playthrough, setup.dataDir, error)) {
        std::fprintf(stderr, "handhold: %s\n", error.c_str());
        return 2;
    }
    if (!OpenGameData(setup, &error) || (!o.playthroughDir.empty() && !PlaythroughStoreIsFresh(error))) {
        std::fprintf(stderr, "handhold: %s\n", error.c_str());
        return 2;
    }
    if (!o.demo) ReadAheadForPlay(setup);

    engine::EngineConfig config;
    config.headless = o.headless;
    engine::Engine e(config);
    AddGameSubsystems(e, setup);
    engine::FrameTimingLog timings;
    timings.startedAt = startedAt;
    if (o.stats) e.timingLog = &timings;
    if (o.demo) {
        engine::BuildDemoScene();
        AddDemoSkeleton();
    } else if (!LoadMainScene(setup)) {
        return 1;
    }

    int code = 0;
    if (!o.inputFile.empty()) {
        code = RunRecordedInput(e, o);
    } else if (!o.playthroughDir.empty()) {
        code = RunPlaythrough(e, o, playthrough);
    } else if (o.headless) {
        e.RunFrames(static_cast<int>(FrameBound(o, kDefaultHeadlessSeconds)));
    } else {
        if (!o.recordFile.empty()) {
            auto* recorder = engine::CreateObject("InputRecorder")->AddComponent<InputRecorder>();
            // The recorder has to outlive scene changes, since the level play it records may start
            // in a later scene.
            recorder->gameObject()->DontDestroyOnLoad();
            if (!recorder->Open(o.recordFile)) {
                std::fprintf(stderr, "handhold: cannot write %s\n", o.recordFile.c_str());
                return 2;
            }
        }
        engine::WindowLoopLimits limits;
        // The fallback of 0 is not reached, because one of the two options is set here; with
        // neither, the loop keeps its default limits.
        if (o.frames || o.seconds) limits.maxFrames = FrameBound(o, 0);
        engine::RunWindowLoop(e, limits);
    }
    if (o.stats) {
        // On standard error, so that a recorded run's outcome stays the last line of its output.
        e.FlushFrameTiming();
        std::fputs(timings.Report().c_str(), stderr);
    }
    // A screenshot that cannot be saved replaces the run's own exit code with 1.
    if (!o.screenshot.empty()) {
        engine::Renderer* renderer = e.GetSubsystem<engine::Renderer>();
        if (!renderer || !renderer->SaveScreenshot(o.screenshot)) {
            std::fprintf(stderr, "handhold: cannot save the screenshot %s\n", o.screenshot.c_str());
            return 1;
        }
    }
    return code;
}
