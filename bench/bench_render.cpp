// Cost of one frame drawn by the software renderer at 540 x 960 for a scene
// the size of a level: 50 sprites (nodes, hands, traps, pickups, some turned
// or mirrored) and 4 line strips (two arms, a rope, a hint line).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/sprite_renderer.h"

using namespace engine;

namespace {

void BuildLevelLikeScene() {
    GameObject* cam = CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color::FromRGBA(0x22314dff);
    const char* pictures[] = {"Demo/node", "Demo/hand", "Demo/star"};
    for (int i = 0; i < 50; ++i) {
        GameObject* o = CreateObject("sprite");
        float x = -4.5f + (i % 7) * 1.5f, y = -8 + (i / 7) * 2.3f;
        o->transform().SetPosition({x, y, 0});
        if (i % 5 == 1) o->transform().SetRotation(static_cast<float>(i * 17 % 90));
        if (i % 4 == 2) o->transform().SetLocalScale({-1, 1, 1});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(pictures[i % 3]);
        float size = 0.8f + (i % 4) * 0.3f;
        s->SetSize({size, size});
        s->SetSortingOrder(i % 3);
    }
    for (int k = 0; k < 4; ++k) {
        auto* l = CreateObject("line")->AddComponent<LineRenderer>();
        std::vector<Vec3> points;
        int n = k == 3 ? 30 : 2;  // the hint line is a long curve, arms and rope are short
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / (n - 1);
            points.push_back({-4 + 8 * t, -3 + k * 2.5f + std::sin(t * 6.0f) * (k == 3 ? 1.5f : 0.2f), 0});
        }
        l->SetPositions(points);
        l->SetWidth(k == 3 ? 0.15f : 0.35f);
        if (k != 1) l->SetMaterial({"Demo/rope", Color::White(), {0, 0}, {1, 1}});
        l->SetTextureMode(LineTextureMode::Tile);
    }
}

void BM_SoftwareFrame540x960(benchmark::State& state) {
    Engine e;
    RendererConfig config;
    config.drawEveryFrame = false;  // the benchmark draws the frames itself
    auto* r = e.AddSubsystem<Renderer>(config);
    BuildLevelLikeScene();
    e.Frame();
    r->DrawFrame();  // rasterises every picture once
    for (auto _ : state) r->DrawFrame();
    state.counters["drawables"] = r->lastFrameStats().drawables;
    state.counters["drawCalls"] = r->lastFrameStats().drawCalls;
    state.counters["triangles"] = r->lastFrameStats().triangles;
    state.counters["framesPerSecond"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareFrame540x960)->Unit(benchmark::kMillisecond);

// The same scene seen through Capture: the frame plus reading it back.
void BM_SoftwareFrameAndReadBack(benchmark::State& state) {
    Engine e;
    RendererConfig config;
    config.drawEveryFrame = false;
    auto* r = e.AddSubsystem<Renderer>(config);
    BuildLevelLikeScene();
    r->DrawFrame();
    for (auto _ : state) benchmark::DoNotOptimize(r->Capture());
}
BENCHMARK(BM_SoftwareFrameAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
