#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

HH_COMPONENT(Canvas, "Canvas", .Field("sortingOrder", &Canvas::sortingOrder));
HH_COMPONENT(CanvasScaler, "CanvasScaler",
             .Field("referenceResolution", &CanvasScaler::referenceResolution)
             .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight));

namespace {
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
unsigned g_enableSerial = 0;
constexpr Vec2 kReferenceScreen{1080, 1920};
}  // namespace

void Canvas::Awake() {
    RectOf(*gameObject());
    UpdateLayout();
}

void Canvas::OnEnable() {
    enableSerial_ = ++g_enableSerial;
    enabledCanvases().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    auto& list = enabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    // Only the running engine's canvases: a tool may keep a second engine alive.
    Scene* scene = Engine::HasCurrent() ? &Engine::Current().scene() : nullptr;
    std::vector<Canvas*> out;
    for (Canvas* c : enabledCanvases())
        if (c->gameObject()->scene() == scene) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

Vec2 Canvas::screenSize() const {
    if (screenOverride_) return *screenOverride_;
    return kReferenceScreen;
}

void Canvas::SetScreenSize(Vec2 pixels) {
    screenOverride_ = pixels;
    UpdateLayout();
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    float f = scaler && scaler->enabled() ? scaler->ScaleFactorFor(screenSize()) : 1.0f;
    return f > 1e-6f ? f : 1.0f;
}

Vec2 Canvas::screenOrigin() const { return {}; }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return (screen - screenOrigin()) / scaleFactor(); }

Vec2 Canvas::CanvasToScreen(Vec2 p) const { return CanvasToScreenMatrix().Apply(p); }

Affine2 Canvas::CanvasToScreenMatrix() const {
    float s = scaleFactor();
    Vec2 o = screenOrigin();
    return {s, 0, o.x, 0, s, o.y};
}

void Canvas::UpdateLayout() {
    if (!gameObject()) return;
    RectTransform& rt = RectOf(*gameObject());
    // The canvas's rectangle covers the screen with its origin at the lower left corner.
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {};
    rt.sizeDelta = size();
    rt.Refresh();
}

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(mathf::Lerp(logWidth, logHeight, mathf::Clamp01(match)));
}

}  // namespace engine::ui
