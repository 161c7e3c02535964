#include "app/automation.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

int RunRecordedInput(engine::Engine& e, const Options& o) {
    // The whole file is checked before the level is played, then played as it
    // is read again: a script of any length is held one line at a time.
    std::string error;
    double lastTime = 0;
    {
        InputScriptReader check;
        if (!check.Open(o.inputFile, error)) {
            std::fprintf(stderr, "handhold: %s\n", error.c_str());
            return 2;
        }
        InputEvent ev;
        while (check.Next(ev, error)) lastTime = ev.t;
        if (!error.empty()) {
            std::fprintf(stderr, "handhold: %s\n", error.c_str());
            return 2;
        }
    }
    InputScriptReader script;
    if (!script.Open(o.inputFile, error)) {
        std::fprintf(stderr, "handhold: %s\n", error.c_str());
        return 2;
    }
    engine::Input* input = engine::Input::Get();
    // Until the level is loaded there is no level time to play against.
    e.RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
    GameController* gc = GameController::Instance;
    if (!gc || !gc->IsPlaying) {
        std::fprintf(stderr, "handhold: no level could be loaded\n");
        return 2;
    }
    double limit = o.seconds ? *o.seconds : lastTime + 10.0;
    InputEvent pending;
    bool hasPending = script.Next(pending, error);
    while (true) {
        double t = gc->levelTime();
        if (gc->lastOutcome != GameController::Outcome::None) {
            PrintOutcome(gc->lastOutcome == GameController::Outcome::Win ? "win" : "lose", gc->lastOutcomeTime);
            return 0;
        }
        if (t >= limit - 1e-4 || (o.frames && static_cast<long>(e.frameCount) >= *o.frames)) {
            PrintOutcome("none", t);
            return 0;
        }
        // Everything due by now is seen during the next frame, in order.
        while (hasPending && pending.t <= t + 1e-6) {
            if (input) input->InjectPointerAtWorld(PointerTypeOf(pending.kind), pending.position);
            hasPending = script.Next(pending, error);
        }
        if (!error.empty()) {  // the file changed since it was checked
            std::fprintf(stderr, "handhold: %s\n", error.c_str());
            return 2;
        }
        e.Frame();
    }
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
