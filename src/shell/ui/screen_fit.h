#pragma once
// Fitting the canvases and the camera to the screen's shape when their
// objects start, and again whenever the view's shape changes (a desktop
// window resized, a phone turned). The view is 9:16 at the reference shape; phones up to
// 9:21 and tablets at 3:4 are filled whole (see the renderer's view area).
//
// CanvasScalerControl, on a canvas with a CanvasScaler: screens taller than
// 9:16 match the canvas to the width, wider ones to the height, so the
// layout never runs off the sides.
//
// ScaleScreen, on the main camera: on screens narrower than the reference
// the camera shows more height so that the width seen at the reference stays
// seen; wider screens keep the editor's size and show more at the sides. It
// also sets the play screen's canvas match (`UICanvas`): 0.2 below an aspect
// of 0.5, 1 above.
#include "platform/engine/core/object.h"

namespace engine {
class Camera;
namespace ui {
class CanvasScaler;
}
}  // namespace engine

class CanvasScalerControl : public engine::Component {
    float fittedAspect_ = -1;
    void Fit();

public:
    engine::Handle<engine::ui::CanvasScaler> canvasScaler;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // The match for a screen of this aspect, or a negative number to keep the editor's.
    static float MatchFor(float aspect);
};

class ScaleScreen : public engine::Component {
    float editorSize_ = 0;  // the orthographic size the template gave
    float fittedAspect_ = -1;
    void Fit();

public:
    engine::Handle<engine::ui::CanvasScaler> UICanvas;  // template
    engine::Handle<engine::Camera> c;
    void Awake() override;
    void LateUpdate() override;
    // The orthographic size for a view of w x h pixels, reference rx x ry and editor size s0.
    static float SizeFor(float s0, float w, float h, float rx, float ry);
    // The play canvas's match for a screen of this aspect, or negative to keep it.
    static float MatchFor(float aspect);
};
