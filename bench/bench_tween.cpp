// Cost of the tween system's per-frame update, with N live tweens.
//
//   build/default/bench/bench_tween
//
// Goal: 1,000 live tweens update in well under 0.1 ms on one core, with no
// allocation per frame ("allocs/frame" must read 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/core/engine.h"
#include "platform/tween/system.h"
#include "platform/tween/tween.h"

// Every allocation of the program is counted, so that the benchmark shows
// whether a frame of tweens allocates. Kept out of line, so that the compiler
// does not pair the inlined malloc and free with new and delete expressions.
static std::atomic<long> g_allocations{0};
__attribute__((noinline)) void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Tint : public engine::Component, public engine::Colorable {
public:
    engine::Color color() const override { return color_; }
    void SetColor(engine::Color c) override { color_ = c; }

private:
    engine::Color color_;
};

// `count` endless tweens of the kinds the game uses most: moves, scales,
// rotations, fades and value tweens, on objects of their own.
void MakeTweens(int count, std::vector<float>& values) {
    values.assign(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        auto* o = engine::CreateObject("o");
        float d = 0.5f + 0.001f * static_cast<float>(i);
        switch (i % 5) {
            case 0: tween::LocalMove(o, {1, 2, 0}, d).SetLoops(-1, tween::LoopType::Yoyo); break;
            case 1: tween::Scale(o, 1.2f, d).SetEase(tween::Ease::OutBack).SetLoops(-1, tween::LoopType::Yoyo); break;
            case 2: tween::LocalRotate(o, 360.0f, d).SetEase(tween::Ease::Linear).SetLoops(-1); break;
            case 3: tween::Fade(o->AddComponent<Tint>(), 0.0f, d).SetLoops(-1, tween::LoopType::Yoyo); break;
            case 4: {
                float* slot = &values[static_cast<size_t>(i)];
                tween::To<float>(0.0f, 1.0f, d, [slot](float v) { *slot = v; }).SetLoops(-1).SetTarget(o);
                break;
            }
        }
    }
}

void BM_TweenUpdate(benchmark::State& state) {
    engine::Engine e;
    std::vector<float> values;
    MakeTweens(static_cast<int>(state.range(0)), values);
    e.RunFrames(2);  // every tween started
    auto* system = e.GetSubsystem<tween::System>();
    const float dt = 1.0f / 60.0f;
    long frames = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        system->AfterUpdate(dt, dt);
        ++frames;
    }
    long allocations = g_allocations.load() - before;
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = static_cast<double>(tween::ActiveCount());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["ns/tween"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A sequence per object (the win popup's chain of button growths), looping.
void BM_SequenceUpdate(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) {
        auto* o = engine::CreateObject("button");
        tween::NewSequence()
            .Append(tween::Scale(o, 1.0f, 0.25f))
            .Append(tween::Scale(o, 0.0f, 0.25f))
            .AppendCallback([] {})
            .SetLoops(-1);
    }
    e.RunFrames(2);
    auto* system = e.GetSubsystem<tween::System>();
    long before = g_allocations.load(), frames = 0;
    for (auto _ : state) {
        system->AfterUpdate(1.0f / 60, 1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SequenceUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens: the pool's free list in use.
void BM_CreateAndFinish(benchmark::State& state) {
    engine::Engine e;
    auto* o = engine::CreateObject("o");
    auto* system = &tween::System::Get();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) tween::LocalMove(o, {1, 0, 0}, 0.0f);
        system->AfterUpdate(1.0f / 60, 1.0f / 60);
    }
    state.counters["pool"] = static_cast<double>(system->poolSize());
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
