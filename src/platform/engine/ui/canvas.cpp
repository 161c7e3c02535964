#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/node_parts.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

HH_COMPONENT(Canvas, "Canvas", .Field("sortingOrder", &Canvas::order));
HH_COMPONENT(CanvasScaler, "CanvasScaler",
             .Field("referenceResolution", &CanvasScaler::referenceResolution)
                 .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight));

namespace {
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
// Starts at 1 so that a canvas's 0 means "not looked up yet". Atomic only
// so that a scaler made off the main thread cannot tear it.
std::atomic<uint64_t> g_scalerEpoch{1};
}  // namespace

CanvasScaler::CanvasScaler() { g_scalerEpoch.fetch_add(1, std::memory_order_relaxed); }
CanvasScaler::~CanvasScaler() { g_scalerEpoch.fetch_add(1, std::memory_order_relaxed); }
uint64_t CanvasScaler::epoch() { return g_scalerEpoch.load(std::memory_order_relaxed); }

void Canvas::Awake() {
    RectOf(*gameObject());
    UpdateLayout();
}

void Canvas::OnEnable() {
    DrawableComponent::OnEnable();
    enabledCanvases().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    DrawableComponent::OnDisable();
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
        if (a->order != b->order) return a->order < b->order;
        return a->creationIndex() < b->creationIndex();  // as the renderer breaks ties
    });
    return out;
}

Vec2 Canvas::screenSize() const {
    if (screenOverride_) return *screenOverride_;
    return RectSize(CurrentScreen().viewport);
}

void Canvas::SetScreenSize(Vec2 pixels) {
    screenOverride_ = pixels;
    UpdateLayout();
}

CanvasScaler* Canvas::scaler() const {
    // The kept scaler is still the first one on the object unless one was
    // made or freed since (a destroyed one is freed at the end of its frame,
    // and reads as gone before that).
    uint64_t epoch = CanvasScaler::epoch();
    if (scalerEpoch_ == epoch) {
        if (!hadScaler_) return nullptr;
        if (CanvasScaler* kept = scaler_.get()) return kept;
    }
    CanvasScaler* found = GetComponent<CanvasScaler>();
    scaler_ = found;
    hadScaler_ = found != nullptr;
    scalerEpoch_ = epoch;
    return found;
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
    CanvasScaler* s = scaler();
    float f = s && s->enabled() ? s->ScaleFactorFor(screen) : 1.0f;
    return f > 1e-6f ? f : 1.0f;
}

float Canvas::scaleFactor() const { return ScaleFactorFor(screenSize()); }

Vec2 Canvas::size() const {
    Vec2 screen = screenSize();
    return screen / ScaleFactorFor(screen);
}

Vec2 Canvas::screenOrigin() const { return screenOverride_ ? Vec2{} : RectMin(CurrentScreen().viewport); }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return (screen - screenOrigin()) / scaleFactor(); }

Vec2 Canvas::CanvasToScreen(Vec2 p) const { return CanvasToScreenMatrix().Apply(p); }

Affine2 Canvas::CanvasToScreenMatrix() const {
    float s = scaleFactor();
    Vec2 o = screenOrigin();
    return {s, 0, o.x, 0, s, o.y};
}

void Canvas::UpdateLayout() {
    if (!gameObject()) return;
    RectTransform* kept = rect_.get();
    if (!kept) rect_ = kept = &RectOf(*gameObject());
    RectTransform& rt = *kept;
    rt.BecomeCanvasRoot();
    // The canvas's rectangle covers the screen with its origin at the lower left corner.
    rt.StoreFields({{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}, size()});
    layout_.Refresh(rt);
}

Affine2 Canvas::CanvasToPassMatrix() const {
    Vec2 s = size();
    // The pass is 1920 units high and as wide as the view: one factor for both axes.
    float k = s.y > 0 ? kCanvasHeight / s.y : 1.0f;
    return {k, 0, 0, 0, k, 0};
}

namespace {

void DrawTree(GameObject& obj, const Affine2& toPass, float alpha, RenderContext& ctx, float canvasPixelsPerUnit,
              bool isRoot) {
    if (!obj.activeInHierarchy()) return;
    Affine2 m = isRoot ? toPass : toPass * obj.transform().LocalMatrix();
    NodeParts parts = ScanNode(obj, isRoot);
    if (parts.nestedCanvas) return;  // a canvas further down is drawn on its own
    if (CanvasGroup* g = parts.group) alpha = g->ignoreParentGroups() ? g->alpha : alpha * g->alpha;
    RectTransform* rt = parts.rect;
    bool hasGraphic = parts.hasGraphic, hasMask = parts.hasMask;
    bool clipped = hasMask && rt;
    if (clipped) {
        Rect r = rt->rect();
        Vec2 a = m.Apply(RectMin(r)), b = m.Apply(RectMax(r));
        ctx.PushClip(
            RectFromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}));
    }
    if (hasGraphic) {
        // Target pixels per unit of this element's space, its scale included.
        float own = std::sqrt(std::fabs(m.Determinant())) * ctx.pixelsPerUnit();
        // By index: a graphic that adds a component while drawing must not upset the walk.
        for (size_t i = 0; i < obj.components().size(); ++i)
            if (auto* g = GameObject::ComponentAs<Graphic>(obj.components()[i].get()); g && g->enabled())
                g->DrawGraphic(ctx, {m, alpha, canvasPixelsPerUnit, own});
    }
    for (auto& child : obj.children()) DrawTree(*child, m, alpha, ctx, canvasPixelsPerUnit, false);
    if (clipped) ctx.PopClip();
}

}  // namespace

void Canvas::Draw(RenderContext& ctx) {
    UpdateLayout();
    Affine2 toPass = CanvasToPassMatrix();
    float canvasPixelsPerUnit = ctx.pixelsPerUnit() * toPass.a;
    DrawTree(*gameObject(), toPass, 1.0f, ctx, canvasPixelsPerUnit, true);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    const float inputs[5] = {screen.x, screen.y, referenceResolution.x, referenceResolution.y, matchWidthOrHeight};
    if (hasLast_ && std::memcmp(inputs, lastInputs_, sizeof inputs) == 0) return lastFactor_;
    lastFactor_ = ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
    std::memcpy(lastInputs_, inputs, sizeof inputs);
    hasLast_ = true;
    return lastFactor_;
}

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(mathf::Lerp(logWidth, logHeight, mathf::Clamp01(match)));
}

}  // namespace engine::ui
