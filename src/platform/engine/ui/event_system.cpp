/*
 * Turns pointer positions into calls on the handler components of UI objects. Every event
 * hit-tests the canvases or reuses the targets found at the press, which are kept per pointer id
 * in `pointers_` until the release. PointerUp and PointerCancel both end in Release, which alone
 * decides on a click. Handlers may call back into the system, so event data is copied before they
 * run and the pointer's state is looked up again where it is still needed afterwards.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/input/input.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/node_parts.h"

namespace engine::ui {

GameObject* RaycastResult::gameObject() const { return graphic ? graphic->gameObject() : nullptr; }

namespace {

// Walks depth first and appends a parent before its children and an earlier sibling before a later
// one, so `out` grows from bottom to top. `toCanvas` maps the parent's space to the canvas, and
// `blocks` is what the groups above allow.
void CollectHits(GameObject& obj, const Affine2& toCanvas, Vec2 point, bool blocks, Canvas* canvas, bool isRoot,
                 std::vector<RaycastResult>& out) {
    if (!obj.activeInHierarchy()) return;
    // The root's own transform is left out because `point` is already in canvas space.
    Affine2 m = isRoot ? Affine2{} : toCanvas * obj.transform().LocalMatrix();
    NodeParts parts = ScanNode(obj, isRoot);
    if (parts.nestedCanvas) return;  // a canvas further down is hit on its own
    // A nested group can only narrow what it inherits unless it ignores its parents: under a group
    // that does not block, one that does still yields false.
    if (CanvasGroup* g = parts.group)
        blocks = g->ignoreParentGroups() ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    RectTransform* rt = parts.rect;
    bool hasGraphic = parts.hasGraphic, hasMask = parts.hasMask;
    // The walk goes on to the children even when `blocks` is false, since a group further down
    // that ignores its parents may turn hits back on.
    if (hasMask || (blocks && hasGraphic)) {
        Vec2 local = m.Inverse().Apply(point);
        // A miss on the mask drops the whole subtree, the masking object's own graphic included.
        if (hasMask && rt && !rt->rect().Contains(local)) return;
        if (blocks && hasGraphic)
            for (auto& c : obj.components())
                if (auto* g = GameObject::ComponentAs<Graphic>(c.get());
                    g && g->enabled() && g->raycastTarget && g->HitTest(local))
                    out.push_back({g, canvas});
    }
    for (auto& child : obj.children()) CollectHits(*child, m, point, blocks, canvas, false, out);
}

// The first object from `from` upwards with an active and enabled component implementing H.
template <class H>
GameObject* FindHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (GameObject::ComponentAs<H>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// A target inside a group that is not interactable takes nothing.
GameObject* Takes(GameObject* target) { return target && CanvasGroup::InteractableAt(*target) ? target : nullptr; }

// Calls `f` on every handler H of `target`. The list is copied first: a
// handler may add or destroy components.
template <class H, class F>
void Execute(const Handle<GameObject>& target, F&& f) {
    GameObject* obj = target.get();
    if (!obj) return;
    auto comps = obj->components();
    for (auto& c : comps) {
        // The handle is tested before each component because an earlier handler may have destroyed
        // the object.
        if (!target || !c->isActiveAndEnabled()) continue;
        if (auto* h = GameObject::ComponentAs<H>(c.get())) f(*h);
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::AllInDrawOrder()) {
        if (!canvas->isActiveAndEnabled()) continue;
        // Setters lay out at once; fields written directly wait for a pass,
        // which every frame's first hit test makes sure of.
        if (Engine::Current().frameCount != layoutFrame_ || !layoutDone_) canvas->UpdateLayout();
        Vec2 p = canvas->ScreenToCanvas(screen);
        CollectHits(*canvas->gameObject(), Affine2{}, p, true, canvas, true, hits);
    }
    // Noted only after the loop, so that the frame's first call lays out every active canvas.
    // `layoutDone_` covers frame 0, which would otherwise match the initial `layoutFrame_`.
    layoutFrame_ = Engine::Current().frameCount;
    layoutDone_ = true;
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject();
}

// The result points into the live state, which later events of this pointer rewrite.
const PointerEventData* EventSystem::pressedPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down ? &it->second.data : nullptr;
}

void EventSystem::BeginFrame() {
    Input* input = Input::Get();
    if (!input) return;
    // The input's one pointer (first touch, else the mouse) is pointer 0.
    for (const PointerEvent& e : input->frameEvents()) {
        switch (e.type) {
            case PointerEventType::Pressed: PointerDown(0, e.screenPosition); break;
            case PointerEventType::Moved: PointerMove(0, e.screenPosition); break;
            case PointerEventType::Released: PointerUp(0, e.screenPosition); break;
        }
    }
}

void EventSystem::PointerDown(int pointerId, Vec2 screen) {
    // Map nodes do not move, so this reference survives a handler that adds another pointer.
    PointerState& st = pointers_[pointerId];
    if (st.down) Release(st, false);  // a press that never heard its release
    st = {};
    st.down = true;
    PointerEventData& d = st.data;
    d.pointerId = pointerId;
    d.position = d.pressPosition = screen;
    GameObject* hit = RaycastTop(screen);
    d.pointerCurrentRaycast = hit;
    // A down handler anywhere up the chain is preferred to a nearer object that only handles
    // clicks.
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    // Interactability is checked after the search: a blocked target leaves null, and the press is
    // not passed on to an ancestor.
    d.pointerPress = Takes(press);
    d.pointerDrag = Takes(FindHandler<IDragHandler>(hit));
    d.eligibleForClick = true;
    Handle<GameObject> target = d.pointerPress, drag = d.pointerDrag;
    PointerEventData copy = d;
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(copy); });
    Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(copy); });
}

void EventSystem::PointerMove(int pointerId, Vec2 screen) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    PointerEventData& d = it->second.data;
    d.delta = screen - d.position;
    d.position = screen;
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        bool same = d.pointerDrag == d.pointerPress.get();
        // With the threshold at 10, a pointer pressed at x 100 is still a press at 109 and becomes
        // a drag at 110. Without a pressed object, or when one object takes both, the first move
        // starts the drag.
        if (!same && d.pointerPress && Vec2::Distance(screen, d.pressPosition) < dragThreshold) return;
        d.dragging = true;
        if (!same && d.pointerPress) {
            Handle<GameObject> pressed = d.pointerPress;
            // Cleared before the handler runs, so that the real release later sends neither a
            // second pointer-up nor a click.
            d.pointerPress.reset();
            d.eligibleForClick = false;
            PointerEventData copy = d;
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(copy); });
        }
        Handle<GameObject> drag = d.pointerDrag;
        PointerEventData copy = d;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(copy); });
    }
    // A handler above may have pressed the same pointer again: look it up afresh.
    auto again = pointers_.find(pointerId);
    if (again == pointers_.end() || !again->second.down || !again->second.data.dragging) return;
    Handle<GameObject> drag = again->second.data.pointerDrag;
    PointerEventData copy = again->second.data;
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(copy); });
}

void EventSystem::PointerUp(int pointerId, Vec2 screen) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    // A release at a new place counts as a move first, so the last stretch can still start or
    // continue a drag. Its handlers may end the press themselves, hence the second lookup.
    if (screen != it->second.data.position) PointerMove(pointerId, screen);
    it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    Release(it->second, true);
}

void EventSystem::PointerCancel(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end() && it->second.down) Release(it->second, false);
}

void EventSystem::Release(PointerState& st, bool allowClick) {
    // The state is cleared before any handler runs, so a handler may press again.
    PointerEventData d = st.data;
    st = {};
    d.delta = {};
    // Hit-tested afresh, because the pointer may have left the pressed object or the scene may
    // have changed since the press.
    GameObject* hit = RaycastTop(d.position);
    d.pointerCurrentRaycast = hit;
    Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // A click needs the release to land on the object that was pressed, and that object must still
    // be interactable after its pointer-up handlers ran. Sliding off a button before letting go
    // gives the pointer-up alone.
    bool click = allowClick && d.eligibleForClick && d.pointerPress &&
                 FindHandler<IPointerClickHandler>(hit) == d.pointerPress.get() && Takes(d.pointerPress.get());
    if (click) Execute<IPointerClickHandler>(d.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    // The drag ends last, after pointer-up and any click; an object that takes both press and drag
    // can receive all three.
    if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

}  // namespace engine::ui
