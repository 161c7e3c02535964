/*
 * Both components compare the main camera's rounded aspect with the one they last fitted and run
 * Fit again when it differs. Fit picks a canvas match through MatchFor, and ScaleScreen also sets
 * the camera's orthographic size.
 */
#include "shell/ui/screen_fit.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/canvas.h"
#include "shell/core/task_util.h"

HH_COMPONENT(CanvasScalerControl, "CanvasScalerControl");
HH_COMPONENT(ScaleScreen, "ScaleScreen", .Field("UICanvas", &ScaleScreen::UICanvas));

namespace {
// Rounding gives the exact comparisons a steady value: 1080 x 1920 is 0.5625 and becomes 0.56.
float MainAspect() {
    engine::Camera* cam = engine::Camera::main();
    float a = cam ? cam->aspect() : engine::kViewAspect;
    return TaskUtil::Round(a, 2);
}
}  // namespace

void CanvasScalerControl::Awake() { canvasScaler = GetComponent<engine::ui::CanvasScaler>(); }

float CanvasScalerControl::MatchFor(float a) {
    if (a < 0.56f) return 0;
    if (a > 0.56f) return 1;
    return -1;
}

void CanvasScalerControl::Start() { Fit(); }

void CanvasScalerControl::LateUpdate() {
    if (MainAspect() != fittedAspect_) Fit();
}

void CanvasScalerControl::Fit() {
    fittedAspect_ = MainAspect();
    auto* scaler = canvasScaler.get();
    if (!scaler) return;
    float m = MatchFor(fittedAspect_);
    if (m >= 0) scaler->matchWidthOrHeight = m;
}

float ScaleScreen::SizeFor(float s0, float w, float h, float rx, float ry) {
    if (w <= 0 || h <= 0 || rx <= 0 || ry <= 0) return s0;
    // With s0 = 5 and a 1080 x 1920 reference, a 1080 x 2400 view gives 5 / (0.45 / 0.5625) =
    // 6.25; a 3:4 view gives 3.75, which is raised back to 5.
    float size = s0 / ((w / h) / (rx / ry));
    return size < s0 ? s0 : size;
}

float ScaleScreen::MatchFor(float a) {
    if (a < 0.5f) return 0.2f;
    if (a > 0.5f) return 1;
    return -1;
}

void ScaleScreen::Awake() {
    c = GetComponent<engine::Camera>();
    // Saved before the first Fit, which overwrites the camera's size; later fits start from this
    // value and so do not add up.
    if (engine::Camera* cam = c.get()) editorSize_ = cam->orthographicSize;
    Fit();
}

void ScaleScreen::LateUpdate() {
    if (MainAspect() != fittedAspect_) Fit();
}

void ScaleScreen::Fit() {
    fittedAspect_ = MainAspect();
    engine::Camera* cam = c.get();
    if (!cam) return;
    engine::ui::CanvasScaler* ui = UICanvas.get();
    engine::Vec2 ref = ui ? ui->referenceResolution : engine::Vec2{engine::kCanvasWidth, engine::kCanvasHeight};
    engine::Rect view = engine::CurrentScreen().viewport;
    cam->orthographicSize = SizeFor(editorSize_, view.width, view.height, ref.x, ref.y);
    float m = MatchFor(fittedAspect_);
    if (ui && m >= 0) ui->matchWidthOrHeight = m;
}
