// The game as a player's machine and the level solver see it, measured on
// the `handhold` executable itself through `--stats`:
//
// - start-up: when the first headless frame is done after the process was
//   started (goal 100 ms), the whole `--headless --frames 1` run (goal
//   150 ms) and, when a display is there (DISPLAY), the first frame in a
//   window (goal 250 ms);
// - every level with recorded input (tests/fixtures/inputs), each replayed
//   in a new process on an empty data folder ("cold": nothing read yet, no
//   cache warm): its headless speed, the minimum and median over the runs,
//   and its worst frame.
//
// The speed is game time over wall time, both counted over the frames of the
// run: from the start of the first frame (in which the main scene opens the
// level) to the end of the frame that decides the outcome. The wall time is
// everything the main thread spends in those frames, its work and its
// waiting for a worker thread (a file read ahead that is not ready yet) alike.
// What comes before the first frame (loading the program, opening SDL, the
// store and the main scene) and after the outcome (closing down) is the
// start-up figure's. Goal: at least 1,000 times real time for every level.
//
// A frame's work is its main-thread time (logic, physics, drawing; waiting
// apart). Goal: no frame over 16.7 ms in any recording.
//
// Last, the same recordings replayed in this process on a fresh game each,
// after one replay has warmed the process-wide caches (skeletons, sounds,
// templates), as the level solver replays them.
//
// `bench_game [runs]` (5 by default).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"
#include "platform/engine/input/input.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "shell/core/input_script.h"
#include "shell/game_app.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double spawnedAt = 0, endedAt = 0;
    std::string output;  // standard output and error together
    double Figure(const std::string& prefix, int field) const;
};

// The number `field` (0 first) among the numbers of the first line starting with `prefix`.
double Run::Figure(const std::string& prefix, int field) const {
    size_t at = output.find("\n" + prefix);
    if (at == std::string::npos) {
        if (output.rfind(prefix, 0) != 0) return -1;
        at = 0;
    } else {
        ++at;
    }
    std::string line = output.substr(at, output.find('\n', at) - at);
    int n = 0;
    for (const char* p = line.c_str() + prefix.size(); *p;) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end != p) {
            if (n++ == field) return v;
            p = end;
        } else {
            ++p;
        }
    }
    return -1;
}

Run Spawn(std::vector<std::string> args, bool headlessEnvironment) {
    Run r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    args.insert(args.begin(), HANDHOLD_EXE);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (headlessEnvironment) {
        env.emplace_back("SDL_VIDEODRIVER=dummy");
        env.emplace_back("SDL_AUDIODRIVER=dummy");
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    r.spawnedAt = engine::SteadySeconds();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.endedAt = engine::SteadySeconds();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        char name[] = "/tmp/bench_game_XXXXXX";
        path = mkdtemp(name) ? name : "/tmp";
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Milliseconds from the spawn to the first frame's end, and of the whole run.
void StartUp(int runs, bool window) {
    std::vector<double> first, whole;
    for (int i = 0; i < runs; ++i) {
        TempFolder data;
        std::vector<std::string> args = {"--frames", "1", "--stats", "--data-dir", data.path.string()};
        if (!window) args.insert(args.begin(), "--headless");
        Run r = Spawn(args, !window);
        double end = r.Figure("first frame done", 1);
        if (!r.ok || end < 0) {
            std::printf("start-up run failed:\n%s\n", r.output.c_str());
            return;
        }
        first.push_back((end - r.spawnedAt) * 1e3);
        whole.push_back((r.endedAt - r.spawnedAt) * 1e3);
    }
    // Medians, and the best run in brackets.
    double firstBest = *std::min_element(first.begin(), first.end());
    double wholeBest = *std::min_element(whole.begin(), whole.end());
    if (window)
        std::printf(
            "start-up in a window: first frame %.1f ms [%.1f] (goal 250), whole --frames 1 run %.1f ms [%.1f]\n",
            Median(first), firstBest, Median(whole), wholeBest);
    else
        std::printf(
            "start-up headless: first frame %.1f ms [%.1f] (goal 100), whole --frames 1 run %.1f ms [%.1f] "
            "(goal 150)\n",
            Median(first), firstBest, Median(whole), wholeBest);
}

double Min(const std::vector<double>& v) { return v.empty() ? -1 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

void Levels(int runs) {
    std::map<int, std::vector<std::string>> recordings;
    for (const auto& entry : fs::directory_iterator(std::string(HANDHOLD_TEST_FIXTURES) + "/inputs")) {
        int level = 0;
        if (std::sscanf(entry.path().filename().c_str(), "level_%d_", &level) == 1)
            recordings[level].push_back(entry.path().string());
    }
    std::printf("\ncold, a process per run: speed = game time / wall time of the frames\n");
    std::printf("%-18s %7s %8s %8s %8s %8s %9s %6s\n", "recording", "game s", "min x", "median x", "wait ms", "p99 ms",
                "worst ms", ">16.7");
    std::string slowestName, worstFrameName;
    double slowest = 1e30, worstFrame = 0, worstFrameAt = 0;
    size_t over = 0;
    for (auto& [level, files] : recordings) {
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            std::vector<double> game, speed, waiting, p99, worst, spikes;
            double worstAt = 0;
            for (int i = 0; i < runs; ++i) {
                TempFolder data;
                Run r = Spawn({"--headless", "--level", std::to_string(level), "--input", file, "--stats", "--data-dir",
                               data.path.string()},
                              true);
                if (!r.ok || r.Figure("run:", 0) < 0) {
                    std::printf("%s: the run failed\n%s\n", file.c_str(), r.output.c_str());
                    return;
                }
                game.push_back(r.Figure("run:", 0));
                waiting.push_back(r.Figure("run:", 2));
                speed.push_back(r.Figure("run:", 3));
                p99.push_back(r.Figure("  work", 2));
                double w = r.Figure("  work", 3);
                if (w > Max(worst)) worstAt = r.Figure("slow frame", 1);
                worst.push_back(w);
                spikes.push_back(r.Figure("frames over", 1));
            }
            std::string name = fs::path(file).stem().string();
            std::printf("%-18s %7.2f %8.0f %8.0f %8.2f %8.3f %9.3f %6.0f\n", name.c_str(), Median(game), Min(speed),
                        Median(speed), Median(waiting), Median(p99), Max(worst), Max(spikes));
            std::fflush(stdout);
            if (Median(speed) < slowest) slowest = Median(speed), slowestName = name;
            if (Max(worst) > worstFrame) worstFrame = Max(worst), worstFrameName = name, worstFrameAt = worstAt;
            over += static_cast<size_t>(Max(spikes));
        }
    }
    std::printf("slowest recording %s: median %.0f times real time (goal at least 1000)\n", slowestName.c_str(),
                slowest);
    std::printf("worst frame %.3f ms of work, in %s at %.2f s; frames over 16.7 ms in all runs: %zu (goal 0)\n",
                worstFrame, worstFrameName.c_str(), worstFrameAt, over);
}

// One replay of `script` on level `level` in this process: game seconds and
// the wall time of every frame from the level's load to its outcome.
struct Replay {
    double game = 0, work = 0;
    std::string outcome;
};
Replay PlayInProcess(int level, const InputScript& script) {
    Replay out;
    TempFolder data;
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = data.path.string();
    setup.level = level;
    setup.drawEveryFrame = false;
    if (!OpenGameData(setup)) return out;
    {
        engine::Engine e;
        AddGameSubsystems(e, setup);
        engine::FrameTimingLog timings;
        e.timingLog = &timings;
        if (!LoadMainScene(setup)) return out;
        e.RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
        GameController* gc = GameController::Instance;
        if (!gc || !gc->IsPlaying) return out;
        engine::Input* input = engine::Input::Get();
        const double limit = script.lastTime() + 10.0;
        size_t next = 0;
        while (gc->lastOutcome == GameController::Outcome::None && gc->levelTime() < limit) {
            double t = gc->levelTime();
            while (next < script.events.size() && script.events[next].t <= t + 1e-6) {
                const InputEvent& ev = script.events[next++];
                auto kind = ev.kind == InputEvent::Kind::Down ? engine::PointerEventType::Pressed
                            : ev.kind == InputEvent::Kind::Up ? engine::PointerEventType::Released
                                                              : engine::PointerEventType::Moved;
                input->InjectPointerAtWorld(kind, ev.position);
            }
            e.Frame();
        }
        e.FlushFrameTiming();
        for (const auto& f : timings.frames()) {
            out.game += f.length;
            out.work += f.work() + f.waiting;
        }
        out.outcome = gc->lastOutcome == GameController::Outcome::Win    ? "win"
                      : gc->lastOutcome == GameController::Outcome::Lose ? "lose"
                                                                         : "none";
    }
    engine::SettingsStore::Close();
    return out;
}

void LevelsInProcess(int runs) {
    std::printf("\nreplayed in this process, caches warm:\n%-22s %9s %9s %9s\n", "recording", "outcome", "game s",
                "x real");
    double slowest = 1e30;
    std::vector<std::pair<int, std::string>> files;
    for (const auto& entry : fs::directory_iterator(std::string(HANDHOLD_TEST_FIXTURES) + "/inputs")) {
        int level = 0;
        if (std::sscanf(entry.path().filename().c_str(), "level_%d_", &level) == 1)
            files.emplace_back(level, entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (auto& [level, file] : files) {
        std::string error;
        auto script = InputScript::Load(file, error);
        if (!script) {
            std::printf("%s: %s\n", file.c_str(), error.c_str());
            continue;
        }
        PlayInProcess(level, *script);  // warms the caches
        std::vector<double> speed;
        Replay r;
        for (int i = 0; i < runs; ++i) {
            r = PlayInProcess(level, *script);
            speed.push_back(r.work > 0 ? r.game / r.work : 0);
        }
        std::printf("%-22s %9s %9.2f %9.0f\n", fs::path(file).stem().c_str(), r.outcome.c_str(), r.game, Median(speed));
        slowest = std::min(slowest, Median(speed));
    }
    std::printf("slowest recording %.0f times real time in this process (goal at least 1000)\n", slowest);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StartUp(runs * 2 + 1, false);
    if (std::getenv("DISPLAY")) StartUp(runs, true);
    Levels(runs);
    // The game's own log would drown the table.
    engine::log::SetTestSink([](engine::log::Level, const std::string&, void*) {}, nullptr);
    LevelsInProcess(runs);
    return 0;
}
