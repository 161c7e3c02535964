// How long the canvas takes for its per-frame work: laying out a screen's
// worth of elements, finding the element under the pointer, and scrolling the
// level list (rows recycled as they leave the view).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/list_view.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A canvas with `panels` panels of ten buttons each.
Canvas* BuildScreen(Engine& e, int panels) {
    GameObject* root = e.scene().CreateObject("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize({1080, 1920});
    for (int p = 0; p < panels; ++p) {
        GameObject* panel = CreateElement("Panel", root);
        RectOf(*panel).FillParent();
        for (int b = 0; b < 10; ++b) {
            GameObject* obj = CreateElement("Button", panel);
            RectTransform& rt = RectOf(*obj);
            // Button b of panel p takes a box 0.08 wide and high on a 0.1 grid: p = 2, b = 3 spans
            // 0.3 to 0.38 across and 0.2 to 0.28 up. From panel 10 on the boxes start at 1.0 or
            // beyond, past the panel's own edge.
            rt.SetAnchors({0.1f * b, 0.1f * p}, {0.1f * b + 0.08f, 0.1f * p + 0.08f});
            // With no size delta, the anchors alone decide the size.
            rt.SetSizeDelta({});
            obj->AddComponent<Image>();
            obj->AddComponent<Button>();
        }
    }
    return canvas;
}

void BM_LayoutPass(benchmark::State& state) {
    Engine e;
    Canvas* canvas = BuildScreen(e, static_cast<int>(state.range(0)));
    for (auto _ : state) canvas->UpdateLayout();
    // Eleven elements per panel, itself and its ten buttons; the canvas root is not counted. An
    // argument of 50 gives 550.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 11);
    state.counters["elements"] = static_cast<double>(state.range(0) * 11);
}
BENCHMARK(BM_LayoutPass)->Arg(5)->Arg(10)->Arg(50);

void BM_RaycastTop(benchmark::State& state) {
    Engine e;
    auto* events = e.AddSubsystem<EventSystem>();
    BuildScreen(e, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // 37 and 53 share no factor with 1080 and 1920, so the points spread over the whole screen
        // and repeat only after 17,280 iterations.
        Vec2 p{static_cast<float>(i * 37 % 1080), static_cast<float>(i * 53 % 1920)};
        benchmark::DoNotOptimize(events->RaycastTop(p));
        ++i;
    }
}
BENCHMARK(BM_RaycastTop)->Arg(5)->Arg(10)->Arg(50);

// The cells ignore their index: every row has the same shape and height, so a recycled one can
// stand for any other without being refilled.
class Rows : public Component, public IListViewDataSource {
public:
    int count = 28;
    int GetNumberOfCells(ListView&) override { return count; }
    float GetCellViewSize(ListView&, int) override { return 275; }
    ListViewCell* GetCellView(ListView& list, int) override {
        // The callback builds a row for the list to keep under the "row" identifier. The
        // ListViewCell goes on the row itself, not on its three buttons.
        return list.GetCellView("row", [](GameObject& container) {
            GameObject* row = CreateElement("Row", &container);
            for (int c = 0; c < 3; ++c) {
                GameObject* cell = CreateElement("Cell", row);
                cell->AddComponent<Image>();
                cell->AddComponent<Button>();
            }
            return row->AddComponent<ListViewCell>();
        });
    }
};

// One frame's scroll of the list by `step` units, rows recycled on the way.
void BM_ListScroll(benchmark::State& state) {
    Engine e;
    GameObject* root = e.scene().CreateObject("Canvas");
    root->AddComponent<Canvas>()->SetScreenSize({1080, 1920});
    GameObject* view = CreateElement("List", root);
    // At 275 units a row, about five and a half rows fit in 1500, so both 28 and 1000 rows leave
    // plenty to scroll.
    RectOf(*view).SetSizeDelta({1080, 1500});
    auto* list = view->AddComponent<ListView>();
    auto* rows = e.scene().CreateObject("Rows")->AddComponent<Rows>();
    // Set before the reload, so that the list is built with this count and not the default.
    rows->count = static_cast<int>(state.range(0));
    list->SetDataSource(rows);
    list->ReloadData();
    float pos = 0, step = 40;
    for (auto _ : state) {
        pos += step;
        if (pos > list->maxScrollPosition() || pos < 0) {
            // Turn round at either end. Adding twice the reversed step undoes the overshoot and
            // moves one step back: with a maximum of 6200, 6240 becomes 6160, and at the start -40
            // becomes 40.
            step = -step;
            pos += 2 * step;
        }
        list->SetScrollPosition(pos);
    }
    // Shows whether recycling works: the figure should follow the rows in view, not the row count.
    state.counters["rowObjects"] = static_cast<double>(list->container()->gameObject()->children().size());
}
BENCHMARK(BM_ListScroll)->Arg(28)->Arg(1000);

}  // namespace
