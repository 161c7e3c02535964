// Cost of one headless frame of the object model: N objects, each with a
// component called every frame that moves its object a little.
//
//   build/default/bench/bench_object_model
#include <benchmark/benchmark.h>

#include "platform/engine/core/engine.h"

namespace {

class Bob : public engine::Component {
public:
    void Update() override {
        phase += engine::Time::deltaTime();
        engine::Vec3 p = transform().localPosition();
        p.y = phase > 1 ? 0.0f : phase;
        if (phase > 1) phase = 0;
        transform().SetLocalPosition(p);
    }
    float phase = 0;
};

void BM_ObjectModelFrame(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) engine::CreateObject("o")->AddComponent<Bob>();
    e.RunFrames(2);  // every Start done
    for (auto _ : state) e.Frame();
    state.counters["components"] = static_cast<double>(e.scene().componentCount());
}
BENCHMARK(BM_ObjectModelFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same objects, half of them in a two-deep hierarchy (a level's children).
void BM_ObjectModelFrameNested(benchmark::State& state) {
    engine::Engine e;
    auto* level = engine::CreateObject("level");
    for (int i = 0; i < state.range(0); ++i) {
        auto* parent = i % 2 ? level : nullptr;
        engine::CreateObject("o", parent)->AddComponent<Bob>();
    }
    e.RunFrames(2);
    for (auto _ : state) e.Frame();
}
BENCHMARK(BM_ObjectModelFrameNested)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Destroying one object with N children (a level torn down at once): grows
// in proportion to N.
void BM_DestroyManyChildren(benchmark::State& state) {
    engine::Engine e;
    for (auto _ : state) {
        state.PauseTiming();
        auto* parent = engine::CreateObject("parent");
        for (int i = 0; i < state.range(0); ++i) engine::CreateObject("c", parent);
        state.ResumeTiming();
        engine::Destroy(parent);
        e.Frame();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DestroyManyChildren)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
