#include "platform/engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <stdexcept>
#include <utility>

#include "platform/engine/core/random_range.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
std::atomic<uint64_t> g_subsystemsStamps{0};
std::atomic<void (*)()> g_frameBegin{nullptr};
std::atomic<void (*)()> g_frameEnd{nullptr};

// Ends what the bracket began, once: as the frame's work ends, or when a
// call-back's exception leaves the frame.
class FrameBracketCall {
public:
    FrameBracketCall() {
        if (auto begin = g_frameBegin.load(std::memory_order_acquire)) {
            end_ = g_frameEnd.load(std::memory_order_acquire);
            begin();
        }
    }
    ~FrameBracketCall() { End(); }
    FrameBracketCall(const FrameBracketCall&) = delete;
    FrameBracketCall& operator=(const FrameBracketCall&) = delete;
    void End() {
        if (auto end = std::exchange(end_, nullptr)) end();
    }

private:
    void (*end_)() = nullptr;
};
}  // namespace

void Engine::SetFrameBracket(FrameBracket bracket) {
    // The end first, so that a frame that sees the new beginning ends with its end.
    g_frameBegin.store(nullptr, std::memory_order_release);
    g_frameEnd.store(bracket.end, std::memory_order_release);
    g_frameBegin.store(bracket.begin, std::memory_order_release);
}

uint64_t Engine::NewSubsystemsStamp() { return ++g_subsystemsStamps; }

Engine::Engine(EngineConfig config) : config_(config), random_(config.randomSeed) {
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Components go first, while the subsystems they use still exist.
    scene_.DestroyAll();
    subsystems_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SortSubsystems() {
    auto ordered = std::make_shared<std::vector<Subsystem*>>();
    for (auto& s : subsystems_) ordered->push_back(s.get());
    std::stable_sort(ordered->begin(), ordered->end(),
                     [](Subsystem* a, Subsystem* b) { return a->order() < b->order(); });
    ordered_ = std::move(ordered);
}

// Subsystems may be added while a phase runs (the tween system installs itself
// on first use, perhaps from a call-back). Each phase walks the list as it
// stood when the phase began; a newcomer joins from the next phase.
template <class F>
static void ForEachSubsystem(const std::shared_ptr<const std::vector<Subsystem*>>& list, F&& f) {
    const std::shared_ptr<const std::vector<Subsystem*>> phase = list;
    for (Subsystem* s : *phase) f(s);
}

void Engine::FlushFrameTiming() {
    if (timingPending_ && timingLog) timingLog->Add(timing_);
    timingPending_ = false;
}

void Engine::Frame(float unscaledDt) {
    FrameBracketCall bracket;
    FlushFrameTiming();
    timing_ = {};
    const double frameStart = SteadySeconds();
    double physics = 0;
    ++frameCount;
    unscaledDeltaTime = unscaledDt;
    deltaTime = std::min(unscaledDt, kMaximumDeltaTime) * timeScale;
    unscaledTime += unscaledDt;
    time += deltaTime;

    // What was made since the last frame (a level loaded by a button's tween)
    // starts before the frame's input reaches it, so that a touch in a new
    // level's first frame is taken as it is in a level loaded at start-up.
    fixedStepsDone_ = false;
    scene_.RunPendingStarts();
    ForEachSubsystem(ordered_, [](Subsystem* s) { s->BeginFrame(); });

    accumulator_ += deltaTime;
    while (accumulator_ >= kFixedDeltaTime - 1e-6f) {
        inFixedStep = true;
        scene_.RunPendingStarts();
        scene_.FixedUpdate();
        const double stepStart = SteadySeconds();
        ForEachSubsystem(ordered_, [](Subsystem* s) { s->FixedStep(kFixedDeltaTime); });
        physics += SteadySeconds() - stepStart;
        fixedTime += kFixedDeltaTime;
        accumulator_ -= kFixedDeltaTime;
        inFixedStep = false;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    fixedStepsDone_ = true;
    physicsAlpha = accumulator_ / kFixedDeltaTime;
    ForEachSubsystem(ordered_, [&](Subsystem* s) { s->AfterFixedSteps(physicsAlpha); });

    scene_.RunPendingStarts();
    scene_.Update();
    scene_.ResumeRoutines(time, unscaledTime);
    ForEachSubsystem(ordered_, [&](Subsystem* s) { s->AfterUpdate(deltaTime, unscaledDt); });
    scene_.LateUpdate();
    scene_.FlushDestroyed();
    const double drawStart = SteadySeconds();
    const double waitedBeforeDrawing = timing_.waiting;
    ForEachSubsystem(ordered_, [&](Subsystem* s) { s->Render(physicsAlpha); });
    const double drawEnd = SteadySeconds();
    const double waitedDrawing = timing_.waiting - waitedBeforeDrawing;
    ForEachSubsystem(ordered_, [](Subsystem* s) { s->EndFrame(); });
    // Waits inside a phase (showing the frame, a file read ahead on a worker
    // thread) count as waiting, not as the phase's work.
    timing_.drawing = std::max(0.0, drawEnd - drawStart - waitedDrawing);
    timing_.physics = physics;
    bracket.End();
    timing_.end = SteadySeconds();
    timing_.length = unscaledDt;
    timing_.logic = std::max(
        0.0, (timing_.end - frameStart) - (drawEnd - drawStart) - physics - (timing_.waiting - waitedDrawing));
    timingPending_ = true;
}

bool Engine::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        Frame();
    }
    return predicate();
}

void Engine::RunSeconds(float seconds) {
    int frames = static_cast<int>(seconds / config_.headlessFrameTime + 0.5f);
    RunFrames(frames);
}

int Random::Range(int a, int b) {
    if (b < a) std::swap(a, b);
    return random_range::Int(Engine::Current().random(), a, b);
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    return random_range::Between(Engine::Current().random(), a, b);
}

}  // namespace engine
