#include "platform/engine/ui/rect_transform.h"

#include <atomic>
#include <cstring>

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

// Counts the rectangles made, freed and taken over by a canvas: a layout
// list made before is made again. Starts at 1 so that a list's 0 means "not
// built". Atomic only so that a rectangle made off the main thread cannot tear it.
std::atomic<uint64_t> g_rectEpoch{1};
// Equal to the bit: the same inputs give the same results (0 and -0 differ).
bool SameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof(Vec2)) == 0; }
bool SameBits(const Rect& a, const Rect& b) {
    return SameBits(Vec2{a.x, a.y}, Vec2{b.x, b.y}) && SameBits(Vec2{a.width, a.height}, Vec2{b.width, b.height});
}

void BumpRectEpoch() { g_rectEpoch.fetch_add(1, std::memory_order_relaxed); }
uint64_t RectEpoch() { return g_rectEpoch.load(std::memory_order_relaxed); }
}  // namespace

RectTransform::RectTransform() { BumpRectEpoch(); }
RectTransform::~RectTransform() { BumpRectEpoch(); }

void RectTransform::BecomeCanvasRoot() {
    if (isCanvasRoot_) return;
    isCanvasRoot_ = true;
    BumpRectEpoch();
}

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
    Vec3 local = transform().localPosition();
    // The same inputs to the bit, and a position that compares equal to
    // itself (a NaN one is written again every pass): the last pass's results
    // stand, and it wrote them already.
    if (applied_ && SameBits(anchorMin, appliedInputs_.anchorMin) && SameBits(anchorMax, appliedInputs_.anchorMax) &&
        SameBits(pivot, appliedInputs_.pivot) && SameBits(sizeDelta, appliedInputs_.sizeDelta) &&
        SameBits(anchoredPosition, appliedInputs_.anchoredPosition) && SameBits(local.xy(), appliedInputs_.position) &&
        SameBits(pr, appliedInputs_.parentRect) && local.x == local.x && local.y == local.y)
        return;
    Vec2 aMin = RectMin(pr) + Mul(RectSize(pr), anchorMin);
    Vec2 aMax = RectMin(pr) + Mul(RectSize(pr), anchorMax);
    Vec2 span = aMax - aMin;
    Vec2 size = span + sizeDelta;
    Vec2 reference = aMin + Mul(span, pivot);

    // The Transform was moved by other code since the last pass: keep where it went.
    if (applied_ && anchoredPosition == appliedInputs_.anchoredPosition && local.xy() != appliedInputs_.position)
        anchoredPosition = local.xy() - reference;

    rect_ = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    Vec2 position = reference + anchoredPosition;
    if (position != local.xy()) transform().SetLocalPosition({position, local.z});
    appliedInputs_ = {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, position, pr};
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

// ---- the flattened pass -------------------------------------------------------

void LayoutList::Refresh(RectTransform& root) {
    if (!root.gameObject()) return;
    if (!StillHolds(root)) Build(root);
    // In hierarchy order every rectangle is laid out after the one it hangs on.
    root.Apply(root.hangsOn());
    for (size_t i = 1; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.rect) e.rect->Apply(e.hang >= 0 ? entries_[e.hang].rect : nullptr);
    }
}

bool LayoutList::StillHolds(const RectTransform& root) const {
    // While the epoch stands no rectangle listed was freed, so reading one is safe.
    if (epoch_ != RectEpoch() || entries_.empty() || entries_[0].rect != &root) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Each object is still in its place among its parent's children (the
        // parent, checked before it, holds it alive), keeps its number of
        // children, so none came or went, and its number of components, so
        // no rectangle either.
        if (i > 0) {
            const auto& siblings = entries_[e.parent].object->children();
            if (e.index >= siblings.size() || siblings[e.index].get() != e.object) return false;
        }
        const GameObject& obj = *e.object;
        if (obj.IsDestroyed() || obj.children().size() != e.children || obj.components().size() != e.components ||
            (e.rect && e.rect->IsDestroyed()))
            return false;
    }
    return true;
}

void LayoutList::Build(RectTransform& root) {
    entries_.clear();
    epoch_ = RectEpoch();
    GameObject& obj = *root.gameObject();
    entries_.push_back({&obj, &root, -1, -1, 0, obj.children().size(), obj.components().size()});
    for (size_t i = 0; i < obj.children().size(); ++i) Add(*obj.children()[i], 0, i, 0);
}

// As RefreshBelow walks: destroyed objects and what lies below them are
// left out, and an object without a rectangle gives its children none to hang on.
void LayoutList::Add(GameObject& obj, int parentEntry, size_t index, int hang) {
    if (obj.IsDestroyed()) return;
    auto* rt = obj.GetComponent<RectTransform>();
    int self = static_cast<int>(entries_.size());
    entries_.push_back({&obj, rt, parentEntry, rt && !rt->isCanvasRoot_ ? hang : -1, index, obj.children().size(),
                        obj.components().size()});
    for (size_t i = 0; i < obj.children().size(); ++i) Add(*obj.children()[i], self, i, rt ? self : -1);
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
