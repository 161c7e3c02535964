#pragma once
// A canvas: the root of a tree of UI elements drawn in screen space over the
// world. It covers the screen's view area (the 9:16 part inside any letterbox
// bars). Canvas space has its origin at the lower left corner of that area,
// y up, in canvas units; a CanvasScaler on the same object decides how many
// screen pixels one canvas unit covers. Screen positions, as the input
// reports them, are pixels from the screen's lower left corner, y up.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

class CanvasScaler;

// The canvas is what the renderer draws, in the overlay pass: every active
// element below it in hierarchy order (a parent before its children, earlier
// siblings before later ones), so the later sibling is the one on top.
class Canvas final : public DrawableComponent {
public:
    // Template field "sortingOrder": canvases draw in ascending order, equal
    // orders in the order the canvases were made (and are hit the other way round).
    int order = 0;

    int sortingOrder() const override { return order; }
    RenderLayer renderLayer() const override { return RenderLayer::Overlay; }
    void Draw(RenderContext& ctx) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateLayout(); }

    // Pixel size of the area the canvas covers: what SetScreenSize gave, else
    // the view area of the screen (the renderer's, or the default headless one).
    Vec2 screenSize() const;
    // Where that area's lower left corner lies on the screen, in pixels.
    Vec2 screenOrigin() const;
    // Makes the canvas cover a screen of this size, origin at (0, 0) (tests, tools).
    void SetScreenSize(Vec2 pixels);
    void ClearScreenSize() { screenOverride_.reset(); }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Canvas size in canvas units (the screen size over the scale factor).
    Vec2 size() const;

    // Between screen positions and canvas space.
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Affine2 CanvasToScreenMatrix() const;

    // Sizes the canvas's own rectangle to the screen and lays out every element on it.
    void UpdateLayout();

    // The running engine's enabled canvases in drawing order.
    static std::vector<Canvas*> AllInDrawOrder();

    // Canvas units -> units of the overlay pass (the pass is the 1080 x 1920
    // canvas of the renderer; this canvas covers the same view area).
    Affine2 CanvasToPassMatrix() const;

private:
    float ScaleFactorFor(Vec2 screen) const;
    CanvasScaler* scaler() const;
    std::optional<Vec2> screenOverride_;
    // The layout asks for these every frame: kept, and looked up again once
    // gone (the rectangle) or once any scaler was made or freed.
    Handle<RectTransform> rect_;
    mutable Handle<CanvasScaler> scaler_;
    mutable bool hadScaler_ = false;
    mutable uint64_t scalerEpoch_ = 0;  // 0: never looked up
    LayoutList layout_;
};

// Fits a canvas to screens of any shape. The canvas's scale factor blends,
// on a logarithmic scale, between fitting the reference width (match 0) and
// fitting the reference height (match 1).
class CanvasScaler final : public Component {
public:
    CanvasScaler();
    ~CanvasScaler() override;
    // Counts the scalers made and freed: a canvas looks its scaler up again when it changes.
    static uint64_t epoch();

    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
    float ScaleFactorFor(Vec2 screen) const;

private:
    // Every canvas asks every frame with the same screen: the last answer is
    // kept with the inputs it came from, compared to the bit.
    mutable float lastInputs_[5] = {};
    mutable float lastFactor_ = 0;
    mutable bool hasLast_ = false;
};

}  // namespace engine::ui
