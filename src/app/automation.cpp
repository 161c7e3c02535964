#include "app/automation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/camera.h"
#include "shell/core/input_script.h"

namespace {

void PrintOutcome(const char* what, double t) {
    std::printf("outcome %s %.2f\n", what, t);
    std::fflush(stdout);
}

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FrameStepper::FrameStepper(engine::Engine& engine, bool realTime) : engine_(engine), realTime_(realTime) {}

void FrameStepper::operator()() {
    engine_.Frame();
    if (!realTime_) return;
    // Keep to the schedule, but never try to make up for a slow frame.
    const double period = 1.0 / 60.0;
    deadline_ = std::max(deadline_ + period, SteadyNow());
    std::this_thread::sleep_for(std::chrono::duration<double>(deadline_ - SteadyNow()));
}

const char* ReplayResult::name() const {
    switch (kind) {
        case Kind::Win: return "win";
        case Kind::Lose: return "lose";
        default: return "none";
    }
}

bool CheckRecordedInput(const std::string& file, double& lastTime, std::string& error) {
    InputScriptReader check;
    if (!check.Open(file, error)) return false;
    InputEvent ev;
    lastTime = 0;
    while (check.Next(ev, error)) lastTime = ev.t;
    return error.empty();
}

bool WaitForLevelPlay(FrameStepper& step) {
    // Until the level is loaded there is no level time to play against.
    auto playing = [] { return GameController::Instance && GameController::Instance->IsPlaying; };
    for (int i = 0; i < 600 && !playing() && !step.engine().quitRequested; ++i) step();
    return playing();
}

ReplayResult PlayRecordedInput(FrameStepper& step, const std::string& file, double limit,
                               std::optional<long> frameBound) {
    // Played as it is read: a script of any length is held one line at a time.
    ReplayResult result;
    InputScriptReader script;
    if (!script.Open(file, result.error)) {
        result.kind = ReplayResult::Kind::Fault;
        return result;
    }
    engine::Engine& e = step.engine();
    engine::Input* input = engine::Input::Get();
    GameController* gc = GameController::Instance;
    InputEvent pending;
    bool hasPending = script.Next(pending, result.error);
    while (true) {
        double t = gc->levelTime();
        if (gc->lastOutcome != GameController::Outcome::None) {
            result.kind = gc->lastOutcome == GameController::Outcome::Win ? ReplayResult::Kind::Win
                                                                          : ReplayResult::Kind::Lose;
            result.time = gc->lastOutcomeTime;
            return result;
        }
        if (t >= limit - 1e-4 || (frameBound && static_cast<long>(e.frameCount) >= *frameBound) || e.quitRequested) {
            result.time = t;
            return result;
        }
        // Everything due by now is seen during the next frame, in order.
        while (hasPending && pending.t <= t + 1e-6) {
            if (input) input->InjectPointerAtWorld(PointerTypeOf(pending.kind), pending.position);
            hasPending = script.Next(pending, result.error);
        }
        if (!result.error.empty()) {  // the file changed since it was checked
            result.kind = ReplayResult::Kind::Fault;
            return result;
        }
        step();
    }
}

int RunRecordedInput(engine::Engine& e, const Options& o) {
    // The whole file is checked before the level is played.
    std::string error;
    double lastTime = 0;
    if (!CheckRecordedInput(o.inputFile, lastTime, error)) {
        std::fprintf(stderr, "handhold: %s\n", error.c_str());
        return 2;
    }
    FrameStepper step(e, false);
    if (!WaitForLevelPlay(step)) {
        std::fprintf(stderr, "handhold: no level could be loaded\n");
        return 2;
    }
    ReplayResult r = PlayRecordedInput(step, o.inputFile, o.seconds ? *o.seconds : lastTime + 10.0, o.frames);
    if (r.kind == ReplayResult::Kind::Fault) {
        std::fprintf(stderr, "handhold: %s\n", r.error.c_str());
        return 2;
    }
    PrintOutcome(r.name(), r.time);
    return 0;
}

bool InputRecorder::Open(const std::string& file) {
    out_ = std::fopen(file.c_str(), "w");
    return out_ != nullptr;
}

InputRecorder::~InputRecorder() {
    if (out_) std::fclose(out_);
}

void InputRecorder::Update() {
    engine::Input* input = engine::Input::Get();
    GameController* gc = GameController::Instance;
    engine::Camera* cam = engine::Camera::main();
    if (!out_ || !input || !gc || !cam) return;
    // One level play per file: it ends with the first outcome.
    if (gc->lastOutcome != GameController::Outcome::None) {
        std::fclose(out_);
        out_ = nullptr;
        return;
    }
    if (!gc->IsPlaying) return;
    for (const auto& pe : input->frameEvents()) {
        InputEvent ev;
        // The frame's events were seen at its start; a replay injects them then.
        ev.t = std::max(0.0, gc->levelTime() - engine::Time::deltaTime());
        ev.kind = KindOf(pe.type);
        ev.position = cam->ScreenToWorldPoint({pe.screenPosition.x, pe.screenPosition.y, 0}).xy();
        std::fprintf(out_, "%s\n", InputScript::Line(ev).c_str());
    }
    std::fflush(out_);
}
