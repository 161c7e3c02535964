// Parsing and instantiating a level-sized template: a root with a controller
// that lists forty placed nodes, each with a highlight child.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"

namespace {

// The three fields are of different types (an int, a float, a handle), so reading a node exercises
// each. In every placed node `highlight` refers to that node's own child, through the "@glow" id
// inside the same template.
struct BenchNode : engine::Component {
    int kind = 0;
    float radius = 1;
    engine::Handle<engine::GameObject> highlight;
};
// The level file fills `nodes` with object ids such as "@n0", while the handles here are to the
// BenchNode component.
struct BenchLevel : engine::Component {
    std::vector<engine::Handle<BenchNode>> nodes;
    engine::Handle<engine::GameObject> player;
};
// These strings are the keys used in the JSON written by Assets: the "type" and the field names
// there must match them, so rename both together.
HH_COMPONENT(
    BenchNode, "BenchNode",
    .Field("kind", &BenchNode::kind).Field("radius", &BenchNode::radius).Field("highlight", &BenchNode::highlight));
HH_COMPONENT(BenchLevel, "BenchLevel", .Field("nodes", &BenchLevel::nodes).Field("player", &BenchLevel::player));

constexpr int kNodes = 40;

// The fixture files, written once into a folder removed at exit.
struct Assets {
    Assets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "handhold_bench_XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the writable buffer of a non-const
        // string.
        dir = mkdtemp(pattern.data());
        std::filesystem::create_directories(dir + "/Prefabs");
        std::filesystem::create_directories(dir + "/Levels");
        std::ofstream(dir + "/Prefabs/BenchNode.json") << R"json({
          "name": "Node", "id": "self",
          "components": [{"type": "BenchNode", "fields": {"kind": 0, "radius": 1, "highlight": "@glow"}}],
          "children": [{"name": "Highlight", "id": "glow", "active": false}]
        })json";
        std::string nodes, list;
        for (int i = 0; i < kNodes; ++i) {
            std::string id = "n" + std::to_string(i);
            // Nodes stand eight to a row: i = 10 gives x = 2, y = 1, and forty fill five rows.
            // Each entry starts with a comma because the Player child is written before it. Only
            // `kind` is overridden, alternating 0 and 1.
            nodes += ",\n{\"template\": \"Prefabs/BenchNode\", \"id\": \"" + id + "\", \"position\": [" +
                     std::to_string(i % 8) + ", " + std::to_string(i / 8) +
                     "], \"overrides\": [{\"type\": \"BenchNode\", \"fields\": {\"kind\": " + std::to_string(i % 2) +
                     "}}]}";
            list += (i ? ", \"@" : "\"@") + id + "\"";
        }
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the folder is added as a root.
        std::ofstream(dir + "/Levels/bench_level.json")
            << "{\"id\": \"root\", \"components\": [{\"type\": \"BenchLevel\", \"fields\": "
               "{\"player\": \"@player\", "
               "\"nodes\": [" +
                   list + "]}}],\n\"children\": [{\"name\": \"Player\", \"id\": \"player\"}" + nodes + "]}";
        engine::resources::AddRoot(dir);
    }
    ~Assets() { std::filesystem::remove_all(dir); }
    std::string dir;
};

// The library may call a benchmark function several times; the static builds the files on the
// first call only.
void AssetRoot() { static Assets assets; }

void BM_ParseLevel(benchmark::State& state) {
    AssetRoot();
    // The returned asset dies within the iteration, so its release is timed as well.
    for (auto _ : state) benchmark::DoNotOptimize(engine::templates::Parse("Levels/bench_level"));
}
BENCHMARK(BM_ParseLevel)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLevel(benchmark::State& state) {
    AssetRoot();
    engine::Engine engine;
    auto asset = engine::templates::Parse("Levels/bench_level");
    if (!asset) {
        state.SkipWithError("the bench template was refused");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* level = engine::templates::Instantiate(*asset);
        // Only Instantiate is timed. The teardown must still run each time, or every iteration
        // would leave 82 more objects in the scene: the root, the player, and forty nodes with a
        // highlight each.
        state.PauseTiming();
        engine.scene().DestroyImmediate(level);
        engine.scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMicrosecond);

void BM_CloneLevel(benchmark::State& state) {
    AssetRoot();
    engine::Engine engine;
    auto asset = engine::templates::Parse("Levels/bench_level");
    // A refused parse and a failed instantiation both end up as null, caught by the one check
    // below.
    engine::GameObject* original = asset ? engine::templates::Instantiate(*asset) : nullptr;
    if (!original) {
        state.SkipWithError("the bench template was refused");
        return;
    }
    for (auto _ : state) {
        // The original stays in the scene throughout; only the copy is destroyed, so every
        // iteration starts from one standing level.
        engine::GameObject* copy = engine::templates::Clone(*original);
        state.PauseTiming();
        engine.scene().DestroyImmediate(copy);
        engine.scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
