#pragma once
// The engine: one scene, the clock, the subsystems (physics, rendering, audio,
// input, tweens) and the loop that drives them.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/frame_timing.h"
#include "platform/engine/core/scene.h"

namespace engine {

// A piece of the engine that the loop calls at fixed points of a frame.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Lower runs first in every phase.
    virtual int order() const { return 0; }
    // Start of a frame, before any game code (input polling).
    virtual void BeginFrame() {}
    // After the components' FixedUpdate of one physics step (the physics world steps here).
    virtual void FixedStep(float /*dt*/) {}
    // Once a frame after its physics steps (none, one or several) and before
    // Update, with the same `alpha` as Render: interpolated bodies put their
    // drawn pose on their transforms here, so Update sees what is drawn.
    virtual void AfterFixedSteps(float /*alpha*/) {}
    // After Update and the routines, before LateUpdate (tweens).
    virtual void AfterUpdate(float /*dt*/, float /*unscaledDt*/) {}
    // Draw the frame; `alpha` is how far the clock is between the last physics
    // step and the next, for interpolation.
    virtual void Render(float /*alpha*/) {}
    // End of a frame, after deferred destroys.
    virtual void EndFrame() {}
};

struct EngineConfig {
    bool headless = true;
    // Headless frames all last exactly this long.
    float headlessFrameTime = 1.0f / 60.0f;
    uint64_t randomSeed = 12345;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in charge; game code reaches the scene and clock through it.
    static Engine& Current();
    static bool HasCurrent();

    // Called as every frame of any engine begins, and as its own work ends
    // (still counted in its time): the log holds a frame's lines and writes
    // them together. Null for none.
    struct FrameBracket {
        void (*begin)() = nullptr;
        void (*end)() = nullptr;
    };
    static void SetFrameBracket(FrameBracket bracket);

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Scene& scene() { return scene_; }

    template <class T, class... Args>
    T* AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        subsystemsByType_[std::type_index(typeid(T))] = raw;
        subsystems_.push_back(std::move(s));
        SortSubsystems();
        subsystemsStamp_ = NewSubsystemsStamp();
        return raw;
    }
    template <class T>
    T* GetSubsystem() const {
        // Asked thousands of times a frame (every drawable finds the renderer):
        // the last answer per type is kept while the engine's stamp stays.
        struct Kept {
            uint64_t stamp = 0;
            T* subsystem = nullptr;
        };
        static thread_local Kept kept;
        if (kept.stamp == subsystemsStamp_) return kept.subsystem;
        auto it = subsystemsByType_.find(std::type_index(typeid(T)));
        T* found = it == subsystemsByType_.end() ? nullptr : static_cast<T*>(it->second);
        kept = {subsystemsStamp_, found};
        return found;
    }

    // Runs one frame that lasted `unscaledDt` seconds of real time.
    void Frame(float unscaledDt);
    // Runs one headless frame of the configured fixed length.
    void Frame() { Frame(config_.headlessFrameTime); }
    // Runs frames until `predicate` is true or `maxFrames` have run; returns whether it became true.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 100000);
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void RunSeconds(float seconds);

    // Clock (read through Time).
    // Times since start are doubles: a float stops advancing by a frame's
    // length after about six days of game time.
    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    float physicsAlpha = 0;  // accumulator / fixed step, after the frame's steps
    int targetFrameRate = 60;

    static constexpr float kFixedDeltaTime = 0.02f;
    // At most this much scaled time is simulated in one frame, so a slow frame
    // never starts a spiral of ever longer catch-up steps.
    static constexpr float kMaximumDeltaTime = 0.1f;

    // Counts the fixed steps afresh from the start of the current frame, as
    // on the first frame of the engine: whatever ran before, the steps then
    // fall at the same moments after it (a level play starts at the same
    // physics phase however it was reached).
    void RestartFixedSteps() { accumulator_ = fixedStepsDone_ ? deltaTime : 0; }

    std::mt19937_64& random() { return random_; }
    void SeedRandom(uint64_t seed) { random_.seed(seed); }

    // Asked to stop (window closed, Quit called).
    bool quitRequested = false;

    // Each frame's timing goes here when set, once its waiting is known: at
    // the start of the next frame, or at FlushFrameTiming.
    FrameTimingLog* timingLog = nullptr;
    // The current frame waited this long (vsync, sleeping to the frame rate).
    void AddWaiting(double seconds) { timing_.waiting += seconds; }
    void FlushFrameTiming();

private:
    void SortSubsystems();
    // Unique among all engines of the run, renewed whenever the subsystems change.
    static uint64_t NewSubsystemsStamp();
    uint64_t subsystemsStamp_ = NewSubsystemsStamp();
    EngineConfig config_;
    Scene scene_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystemsByType_;
    // Replaced, never changed in place, when a subsystem is added: a phase
    // holds the list it began with without copying it.
    std::shared_ptr<const std::vector<Subsystem*>> ordered_ = std::make_shared<std::vector<Subsystem*>>();
    float accumulator_ = 0;
    bool fixedStepsDone_ = false;  // this frame's fixed steps have run
    std::mt19937_64 random_;
    Engine* previous_ = nullptr;
    FrameTiming timing_;
    bool timingPending_ = false;
};

// The clock as game code sees it.
struct Time {
    static float deltaTime() {
        auto& e = Engine::Current();
        return e.inFixedStep ? Engine::kFixedDeltaTime : e.deltaTime;
    }
    static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime; }
    static double time() { return Engine::Current().time; }
    static double unscaledTime() { return Engine::Current().unscaledTime; }
    static float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
    static float timeScale() { return Engine::Current().timeScale; }
    static void SetTimeScale(float s) { Engine::Current().timeScale = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return Engine::Current().frameCount; }
};

// The game's one random source.
struct Random {
    // Uniform integer in [a, b], both ends included.
    static int Range(int a, int b);
    // Uniform float in [a, b].
    static float Range(float a, float b);
    static float Value() { return Range(0.0f, 1.0f); }
};

// Short-hands over the current scene.
inline GameObject* CreateObject(std::string name, GameObject* parent = nullptr) {
    return Engine::Current().scene().CreateObject(std::move(name), parent);
}
inline void Destroy(GameObject* o) {
    if (o) Engine::Current().scene().Destroy(o);
}
inline void Destroy(Component* c) {
    if (c) Engine::Current().scene().Destroy(c);
}
template <class T>
T* FindObjectOfType() {
    return Engine::Current().scene().FindObjectOfType<T>();
}

}  // namespace engine
