#include "level_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/player_controller.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"

namespace {

// The event as the recorded file will give it back.
InputEvent AsRecorded(const InputEvent& e) {
    std::string error;
    auto parsed = InputScript::Parse(InputScript::Line(e) + "\n", error);
    return parsed && parsed->events.size() == 1 ? parsed->events[0] : e;
}

std::filesystem::path g_dataDir;
void RemoveDataDir() {
    std::error_code ec;
    if (!g_dataDir.empty()) std::filesystem::remove_all(g_dataDir, ec);
}

}  // namespace

bool OpenSolverData(std::string* error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "handhold-solve-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a data folder under " + std::filesystem::temp_directory_path().string();
        return false;
    }
    g_dataDir = pattern;
    std::atexit(RemoveDataDir);
    // One mixer for the whole search: each play's own audio then keeps its
    // sources' states without opening and closing a device every time.
    static engine::Audio mixer;
    GameSetup setup;
    setup.dataDir = g_dataDir.string();
    return OpenGameData(setup, error);
}

LevelRun::LevelRun(const GameSetup& given) {
    GameSetup setup = given;
    setup.headless = true;
    setup.drawEveryFrame = false;  // the search never looks
    engine::EngineConfig config;
    config.headless = true;
    engine_ = std::make_unique<engine::Engine>(config);
    AddGameSubsystems(*engine_, setup);
    if (!LoadMainScene(setup)) return;
    // As the replay does: until the level is loaded there is no level time.
    engine_->RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 600);
    ok_ = GameController::Instance && GameController::Instance->IsPlaying && level();
}

LevelRun::~LevelRun() = default;

double LevelRun::time() const { return GameController::Instance ? GameController::Instance->levelTime() : 0; }

GameController::Outcome LevelRun::outcome() const {
    return GameController::Instance ? GameController::Instance->lastOutcome : GameController::Outcome::None;
}

void LevelRun::Add(InputEvent::Kind kind, engine::Vec2 world) {
    InputEvent e;
    // A quarter frame before now: after the previous frame's time, so the
    // replay injects it before this same frame whatever the rounding.
    e.t = std::max(0.0, time() - 0.004);
    if (!events_.empty()) e.t = std::max(e.t, events_.back().t);
    e.kind = kind;
    e.position = world;
    events_.push_back(AsRecorded(e));
}

void LevelRun::Append(const std::vector<InputEvent>& events) {
    events_.insert(events_.end(), events.begin(), events.end());
}

bool LevelRun::Step() {
    if (decided()) return false;
    double t = time();
    engine::Input* input = engine::Input::Get();
    while (next_ < events_.size() && events_[next_].t <= t + 1e-6) {
        const InputEvent& ev = events_[next_++];
        if (input) input->InjectPointerAtWorld(PointerTypeOf(ev.kind), ev.position);
    }
    engine_->Frame();
    ++frames_;
    return true;
}

bool LevelRun::RunTo(long frame) {
    while (frames_ < frame)
        if (!Step()) return false;
    return !decided();
}

Level* LevelRun::level() const { return GameController::Instance ? GameController::Instance->level.get() : nullptr; }

PlayerController* LevelRun::player() const {
    Level* lv = level();
    return lv ? lv->player.get() : nullptr;
}

HandController* LevelRun::hand(int which) const {
    PlayerController* p = player();
    if (!p) return nullptr;
    return which == 0 ? p->leftHand.get() : p->rightHand.get();
}
