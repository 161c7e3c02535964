#include "platform/engine/ui/rect_transform.h"

#include <atomic>
#include <cstring>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/canvas.h"

namespace engine::ui {

// Declared inside a member function, whose access reaches the private fields.
bool RectTransform::DeclareType() {
    HH_COMPONENT(RectTransform, "RectTransform",
                 .Field("anchorMin", &RectTransform::anchorMin_)
                     .Field("anchorMax", &RectTransform::anchorMax_)
                     .Field("pivot", &RectTransform::pivot_)
                     .Field("anchoredPosition", &RectTransform::anchoredPosition_)
                     .Field("sizeDelta", &RectTransform::sizeDelta_));
    return true;
}
static const bool kRectTransformDeclared = RectTransform::DeclareType();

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

// Counts the field writes that changed something, as RectEpoch counts rectangles.
std::atomic<uint64_t> g_fieldsEpoch{1};
// Writes `to` and counts the write when it changes a bit.
void Store(Vec2& to, Vec2 v) {
    if (SameBits(to, v)) return;
    to = v;
    g_fieldsEpoch.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

uint64_t RectTransform::fieldsEpoch() { return g_fieldsEpoch.load(std::memory_order_relaxed); }

void RectTransform::StoreFields(const Fields& f) {
    Store(anchorMin_, f.anchorMin);
    Store(anchorMax_, f.anchorMax);
    Store(pivot_, f.pivot);
    Store(anchoredPosition_, f.anchoredPosition);
    Store(sizeDelta_, f.sizeDelta);
}

RectTransform::RectTransform() { BumpRectEpoch(); }
RectTransform::~RectTransform() { BumpRectEpoch(); }

void RectTransform::BecomeCanvasRoot() {
    if (isCanvasRoot_) return;
    isCanvasRoot_ = true;
    BumpRectEpoch();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    Store(anchorMin_, v);
    Refresh();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    Store(anchorMax_, v);
    Refresh();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Store(anchorMin_, min);
    Store(anchorMax_, max);
    Refresh();
}
void RectTransform::SetPivot(Vec2 v) {
    Store(pivot_, v);
    Refresh();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    Store(anchoredPosition_, v);
    Apply(hangsOn());  // moving an element leaves the rectangles below it as they are
}
void RectTransform::SetSizeDelta(Vec2 v) {
    Store(sizeDelta_, v);
    Refresh();
}

void RectTransform::SetSize(Vec2 size) {
    RectTransform* parent = parentRect();
    Vec2 parentSize = parent ? parent->size() : Vec2{};
    SetSizeDelta(size - Mul(parentSize, anchorMax_ - anchorMin_));
}

void RectTransform::FillParent() {
    StoreFields({{0, 0}, {1, 1}, pivot_, {}, {}});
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
    if (applied_ && SameBits(anchorMin_, appliedInputs_.anchorMin) && SameBits(anchorMax_, appliedInputs_.anchorMax) &&
        SameBits(pivot_, appliedInputs_.pivot) && SameBits(sizeDelta_, appliedInputs_.sizeDelta) &&
        SameBits(anchoredPosition_, appliedInputs_.anchoredPosition) && SameBits(local.xy(), appliedInputs_.position) &&
        SameBits(pr, appliedInputs_.parentRect) && local.x == local.x && local.y == local.y)
        return;
    Vec2 aMin = RectMin(pr) + Mul(RectSize(pr), anchorMin_);
    Vec2 aMax = RectMin(pr) + Mul(RectSize(pr), anchorMax_);
    Vec2 span = aMax - aMin;
    Vec2 size = span + sizeDelta_;
    Vec2 reference = aMin + Mul(span, pivot_);

    // The Transform was moved by other code since the last pass: keep where it went.
    if (applied_ && anchoredPosition_ == appliedInputs_.anchoredPosition && local.xy() != appliedInputs_.position)
        Store(anchoredPosition_, local.xy() - reference);

    rect_ = {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
    Vec2 position = reference + anchoredPosition_;
    if (position != local.xy()) transform().SetLocalPosition({position, local.z});
    appliedInputs_ = {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_, position, pr};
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
    // While both epochs stand no rectangle or object listed was freed, so reading one is safe.
    if (rectEpoch_ != RectEpoch() || hierarchyEpoch_ != GameObject::hierarchyEpoch() || entries_.empty() ||
        entries_[0].rect != &root)
        Build(root);
    else if (Settled())
        return;
    // In hierarchy order every rectangle is laid out after the one it hangs on.
    root.Apply(root.hangsOn());
    for (size_t i = 1; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        e.rect->Apply(e.hang >= 0 ? entries_[e.hang].rect : nullptr);
    }
    Settle();
}

bool LayoutList::Settled() const {
    if (!settled_ || fieldsEpoch_ != RectTransform::fieldsEpoch()) return false;
    for (const Watched& w : watched_)
        if (w.transform->version() != w.version) return false;
    return true;
}

void LayoutList::Settle() {
    fieldsEpoch_ = RectTransform::fieldsEpoch();
    watched_.resize(entries_.size());
    settled_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Transform& t = entries_[i].rect->transform();
        watched_[i] = {&t, t.version()};
        Vec3 p = t.localPosition();
        settled_ = settled_ && p.x == p.x && p.y == p.y;
    }
}

void LayoutList::Build(RectTransform& root) {
    entries_.clear();
    rectEpoch_ = RectEpoch();
    hierarchyEpoch_ = GameObject::hierarchyEpoch();
    settled_ = false;
    GameObject& obj = *root.gameObject();
    entries_.push_back({&root, -1});
    for (const auto& child : obj.children()) Add(*child, 0);
}

// As RefreshBelow walks: destroyed objects and what lies below them are
// left out, and an object without a rectangle gives its children none to
// hang on. `hang` is the entry of the parent's rectangle, -1: none.
void LayoutList::Add(GameObject& obj, int hang) {
    if (obj.IsDestroyed()) return;
    auto* rt = obj.GetComponent<RectTransform>();
    int self = -1;
    if (rt) {
        self = static_cast<int>(entries_.size());
        entries_.push_back({rt, rt->isCanvasRoot_ ? -1 : hang});
    }
    for (const auto& child : obj.children()) Add(*child, self);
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
