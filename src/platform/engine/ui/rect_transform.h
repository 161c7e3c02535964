#pragma once
// The layout rectangle of a UI element. Its corners hang on anchors: fractions
// of the parent's rectangle (0,0 the parent's lower left, 1,1 its upper right).
// With both anchors equal the element has a fixed size `sizeDelta` and sits
// with its pivot `anchoredPosition` away from the anchor point; with anchors
// apart it stretches, `sizeDelta` then adding to the span between them.
//
// The rectangle drives the object's Transform: the local position becomes the
// pivot's place in the parent's space, so children nest through the ordinary
// transform chain, and scale and rotation stay free for tweens. Code that
// moves the Transform directly moves the element: the next layout pass adopts
// the new position into `anchoredPosition`.
#include <cstdint>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/rect.h"

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    // Template fields "anchorMin", "anchorMax", "pivot", "anchoredPosition"
    // and "sizeDelta". Every write goes through a setter or EditFields, so
    // that a canvas knows when nothing changed since its last pass.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }

    struct Fields {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Fields fields() const { return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_}; }
    // Changes the fields in place; the change takes effect at the next layout
    // pass of the canvas (every frame), as a template's does. The setters
    // below apply at once.
    template <class F>
    void EditFields(F&& edit) {
        Fields f = fields();
        edit(f);
        StoreFields(f);
    }

    void Awake() override { Refresh(); }

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Sets `sizeDelta` so that the rectangle gets this size with the present anchors.
    void SetSize(Vec2 size);
    // Anchors at the parent's corners, no offsets: the element covers its parent.
    void FillParent();

    // The rectangle in the element's own space (its pivot at the origin), in canvas units.
    Rect rect() const { return rect_; }
    Vec2 size() const { return RectSize(rect_); }
    // The bounds of the rectangle in the space of its canvas (origin at the
    // canvas's lower left corner, canvas units, y up).
    Rect canvasRect() const;
    // Maps this element's space to its canvas's space, scale and rotation included.
    Affine2 LocalToCanvas() const;
    // A point of the canvas's space in this element's space.
    Vec2 CanvasToLocal(Vec2 canvasPoint) const { return LocalToCanvas().Inverse().Apply(canvasPoint); }
    // A screen position (as the input reports it) in this element's space;
    // false when the element lies on no canvas.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The canvas this element is drawn on: the nearest one up the parent chain.
    Canvas* canvas() const;
    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;

    // Recomputes this rectangle from its fields and the parent's rectangle,
    // moves the Transform, then does the same for every element below.
    void Refresh();

    // Counts the writes that changed a field of any rectangle (to the bit).
    static uint64_t fieldsEpoch();

    // Registers the type and its fields (a member function, so it reaches them).
    static bool DeclareType();

private:
    friend class Canvas;
    friend class LayoutList;
    void StoreFields(const Fields& f);
    // `parent` is the rectangle this one hangs on (null: none).
    void Apply(const RectTransform* parent);
    static void RefreshBelow(GameObject& obj, RectTransform* hang);
    RectTransform* hangsOn() const { return isCanvasRoot_ ? nullptr : parentRect(); }
    void BecomeCanvasRoot();
    // Template writes land here directly: they are made on a rectangle being
    // built, whose attaching counts as a change of the hierarchy.
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    bool isCanvasRoot_ = false;  // a canvas sizes this rectangle itself
    Rect rect_{-50, -50, 100, 100};
    bool applied_ = false;
    // What the last pass computed from and where it put the Transform: with
    // all of it unchanged a pass would write the same values again, so it
    // does nothing (every canvas lays out every frame, and most frames
    // nothing moves).
    struct Inputs {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta;
        Vec2 anchoredPosition;  // after adopting a moved Transform
        Vec2 position;          // the Transform's local position it set
        Rect parentRect;
    };
    Inputs appliedInputs_{};
};

// The elements a canvas lays out every frame, flattened in hierarchy order
// (a parent before its children), so that a pass walks a list rather than
// the tree with a component search per object. The list is made again once
// the hierarchy changed anywhere (an object made, moved, re-ordered or
// destroyed, a component attached or destroyed) or a rectangle was made,
// freed or taken over by a canvas.
//
// A pass after which nothing changed would write the same values again, so
// it is skipped: no rectangle's field was written since, no rectangle's
// Transform was touched (its version), the list stands, and the last pass
// left no rectangle at a position that is not a number (those are written
// again every pass).
class LayoutList {
public:
    // Lays out the rectangle `root` and everything below it, as Refresh does.
    void Refresh(RectTransform& root);

private:
    struct Entry {
        RectTransform* rect;
        int hang;  // the entry whose rectangle it hangs on, -1: none
    };
    struct Watched {
        const Transform* transform;
        unsigned version;  // after the last pass
    };
    bool Settled() const;
    void Build(RectTransform& root);
    void Add(GameObject& obj, int hang);
    void Settle();
    std::vector<Entry> entries_;  // the rectangles only, the root first
    std::vector<Watched> watched_;
    uint64_t rectEpoch_ = 0;  // 0: not built
    uint64_t hierarchyEpoch_ = 0;
    uint64_t fieldsEpoch_ = 0;
    bool settled_ = false;
};

// The object's RectTransform, added when it has none.
RectTransform& RectOf(GameObject& obj);
// A new UI element under `parent` with a RectTransform of the given anchors
// (default: centred, 100 x 100).
GameObject* CreateElement(std::string name, GameObject* parent);

}  // namespace engine::ui
