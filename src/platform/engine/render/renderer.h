#pragma once
// The renderer subsystem: draws every registered Drawable once per frame,
// the World pass through Camera::main() and then the Overlay (UI canvas)
// pass, into a window (hardware accelerated) or, headless, into an offscreen
// software target that needs no video device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/screen.h"

namespace engine {

class Window;

struct RendererConfig {
    // Headless: the offscreen target's pixels. With a window: its first size
    // in screen coordinates (shrunk to fit the display, keeping 9:16).
    int width = kDefaultHeadlessWidth;
    int height = kDefaultHeadlessHeight;
    std::string title = "Handhold";
    bool vsync = true;
    bool fullscreen = false;
    // Headless: draw every frame (off: draw only when captured, for long
    // simulations that never look).
    bool drawEveryFrame = true;
};

// Pixels read back from the target, rows from the top, bytes r, g, b, a.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
    // (x, y) in target pixels, origin top-left; transparent black outside.
    Color At(int x, int y) const;
};

struct FrameStats {
    int drawables = 0;  // Draw calls made on drawables
    int drawCalls = 0;  // geometry batches sent to the device
    int triangles = 0;
};

class Renderer : public Subsystem {
public:
    // Headless or windowed as the current engine's configuration says.
    explicit Renderer(RendererConfig config = {});
    ~Renderer() override;

    // The current engine's renderer, or null.
    static Renderer* Get();

    // After physics and everything else that places objects for the frame.
    int order() const override { return 1000; }
    void Render(float alpha) override;

    bool headless() const { return window_ == nullptr; }
    // The window, when there is one.
    Window* window() const { return window_.get(); }
    // The device for making textures outside a pass (labels, video frames).
    RenderContext& context();

    // The pixels drawn to and the 9:16 view area in them.
    ScreenGeometry screen() const;
    // A window position (SDL's window coordinates) as a screen point.
    Vec2 WindowToScreenPoint(Vec2 windowPoint) const;

    // Draws the scene into the target now, without showing it.
    void DrawFrame();
    // Draws the scene and reads the pixels back.
    Image Capture();
    // Draws the scene and writes it as a PNG (folders are created); false,
    // with an error in the log, when that fails.
    bool SaveScreenshot(const std::string& path);

    // Draws into a render texture: `view` maps the caller's units to the
    // texture's pixels (origin top-left, y down), `pixelsPerUnit` is its
    // scale; the texture is cleared to `clear` first.
    void RenderInto(RenderTexture& target, const Affine2& view, float pixelsPerUnit, Color clear,
                    const std::function<void(RenderContext&)>& draw);

    const FrameStats& lastFrameStats() const { return stats_; }
    size_t drawableCount() const { return drawables_.size(); }

private:
    friend class Drawable;
    void Register(Drawable* d);
    void Unregister(Drawable* d);
    void AdoptWaitingDrawables();

    struct Backend;
    RendererConfig config_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Backend> backend_;
    std::vector<Drawable*> drawables_;
    std::vector<Drawable*> sorted_;
    FrameStats stats_;
    int listenerId_ = 0;
};

}  // namespace engine
