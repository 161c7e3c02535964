// Solving each shipped level with handhold-solve's search, on one core: the
// time of a whole solve, and the positions explored and moves played.
#include <benchmark/benchmark.h>

#include <string>

#include "level_run.h"
#include "level_target.h"
#include "platform/engine/log.h"
#include "search.h"

namespace {

bool g_ready = [] {
    engine::log::ConsoleMinimum(engine::log::Level::Error);
    return OpenSolverData(nullptr);
}();

void SolveLevel(benchmark::State& state) {
    LevelTarget target;
    if (!g_ready || !ShippedLevel(static_cast<int>(state.range(0)), target)) {
        state.SkipWithError("no such level");
        return;
    }
    SearchResult r;
    for (auto _ : state) {
        r = Solve(target.setup, SearchLimits{});
        benchmark::DoNotOptimize(r.states);
    }
    if (r.verdict != SearchResult::Verdict::Win) state.SkipWithError("not won");
    state.counters["positions"] = r.states;
    state.counters["plays"] = r.plays;
    state.counters["moves"] = static_cast<double>(r.solution.size());
}

void ShippedLevels(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 80; ++n) {
        LevelTarget target;
        if (ShippedLevel(n, target)) b->Arg(n);
    }
}

BENCHMARK(SolveLevel)->Apply(ShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
