#include "platform/engine/ui/rect_transform.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/canvas.h"

namespace engine::ui {

HH_COMPONENT(RectTransform, "RectTransform",
             .Field("anchorMin", &RectTransform::anchorMin)
                 .Field("anchorMax", &RectTransform::anchorMax)
                 .Field("pivot", &RectTransform::pivot)
                 .Field("anchoredPosition", &RectTransform::anchoredPosition)
                 .Field("sizeDelta", &RectTransform::sizeDelta));

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::SetAnchorMin(Vec2 v) {
    anchorMin = v;
    Refresh();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    anchorMax = v;
    Refresh();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    Refresh();
}
void RectTransform::SetPivot(Vec2 v) {
    pivot = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition = v;
    Apply(hangsOn());  // moving an element leaves the rectangles below it as they are
}
void RectTransform::SetSizeDelta(Vec2 v) {
    sizeDelta = v;
    Refresh();
}

void RectTransform::SetSize(Vec2 size) {
    RectTransform* parent = parentRect();
    Vec2 parentSize = parent ? parent->size() : Vec2{};
    SetSizeDelta(size - Mul(parentSize, anchorMax - anchorMin));
}

void RectTransform::FillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
    Refresh();
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void RectTransform::Apply(const RectTransform* parent) {
    Rect pr = parent ? parent->rect_ : Rect{};
    Vec2 aMin = RectMin(pr) + Mul(RectSize(pr), anchorMin);
    Vec2 aMax = RectMin(pr) + Mul(RectSize(pr), anchorMax);
    Vec2 span = aMax - aMin;
    Vec2 size = span + sizeDelta;
    Vec2 reference = aMin + Mul(span, pivot);

    Vec3 local = transform().localPosition();
    // The Transform was moved by other code since the last pass: keep where it went.
    if (applied_ && anchoredPosition == appliedAnchored_ && local.xy() != appliedPosition_)
        anchoredPosition = local.xy() - reference;

    rect_ = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    Vec2 position = reference + anchoredPosition;
    if (position != local.xy()) transform().SetLocalPosition({position, local.z});
    appliedPosition_ = position;
    appliedAnchored_ = anchoredPosition;
    applied_ = true;
}

void RectTransform::Refresh() {
    if (!gameObject()) return;
    Apply(hangsOn());
    RefreshBelow(*gameObject(), this);
}

// `hang` is the rectangle the children of `obj` hang on: obj's own, or none
// for an object without one.
void RectTransform::RefreshBelow(GameObject& obj, RectTransform* hang) {
    for (auto& child : obj.children()) {
        if (child->IsDestroyed()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt) rt->Apply(rt->isCanvasRoot_ ? nullptr : hang);
        RefreshBelow(*child, rt);
    }
}

Affine2 RectTransform::LocalToCanvas() const {
    Canvas* c = canvas();
    GameObject* root = c ? c->gameObject() : nullptr;
    Affine2 m;
    for (const Transform* t = &transform(); t && t->gameObject() != root; t = t->parent()) m = t->LocalMatrix() * m;
    return m;
}

Rect RectTransform::canvasRect() const {
    Affine2 m = LocalToCanvas();
    Vec2 corners[4] = {RectMin(rect_), {rect_.xMax(), rect_.y}, RectMax(rect_), {rect_.x, rect_.yMax()}};
    Vec2 lo = m.Apply(corners[0]), hi = lo;
    for (Vec2 c : corners) {
        Vec2 p = m.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return RectFromMinMax(lo, hi);
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    local = CanvasToLocal(c->ScreenToCanvas(screen));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

RectTransform& RectOf(GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return *rt;
    return *obj.AddComponent<RectTransform>();
}

GameObject* CreateElement(std::string name, GameObject* parent) {
    GameObject* obj = Engine::Current().scene().CreateObject(std::move(name), parent);
    RectOf(*obj);
    return obj;
}

}  // namespace engine::ui
