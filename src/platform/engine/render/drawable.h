#pragma once
// The drawing interface every visible thing goes through: sprites, line
// strips, particles, skeletons and the UI canvas.
//
// A frame is drawn in two passes:
//   World    world units of the main camera (y up), sorted by sortingOrder.
//   Overlay  the UI canvas, drawn over the world in canvas units: a
//            1080 x 1920 rectangle, origin at its bottom-left corner, y up.
// In both passes a drawable works in the pass's units; viewMatrix() maps
// them to the target's pixels (origin top-left, y down) for anyone who needs
// to know how big something ends up on screen.
//
// Textures are sampled with uv (0, 0) at the image's top-left corner and
// (1, 1) at its bottom-right, so an image drawn with the default uv rectangle
// on the unit square stands upright in both passes.
//
// A component becomes visible by deriving from DrawableComponent (it
// registers itself while enabled) or, for any other class, by deriving from
// Drawable and calling RegisterDrawable()/UnregisterDrawable() itself:
//
//   class Blob : public engine::DrawableComponent {
//   public:
//       int sortingOrder() const override { return 3; }
//       void Draw(engine::RenderContext& ctx) override {
//           ctx.DrawQuad(ctx.GetTexture("Sprites/blob", 64, 64),
//                        transform().LocalToWorld(), engine::Color::White());
//       }
//   };
//
// Draw() runs once per frame while the drawable is registered and, for a
// component, active and enabled. Nothing is drawn without a Renderer
// subsystem; drawables registered before it was added are picked up when it is.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

enum class RenderLayer { World, Overlay };

// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// The axis-aligned rectangle around `r` mapped by `m`.
inline Rect TransformedBounds(const Affine2& m, const Rect& r) {
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}),
                 m.Apply({r.xMax(), r.yMax()})};
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (const Vec2& p : c) {
        x0 = p.x < x0 ? p.x : x0;
        x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = p.y > y1 ? p.y : y1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Part of a texture, in uv coordinates ((0, 0) top-left of the image).
struct UvRect {
    float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

// A picture on the graphics device. Textures from GetTexture() belong to the
// renderer and stay valid while it exists; textures from CreateTexture() and
// CreateRenderTexture() belong to whoever holds the pointer. A texture
// survives the loss of the device (fullscreen switch, driver reset): its
// pixels are restored, except a render texture's, which its owner redraws.
class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Pixels of this rasterisation.
    int width() const { return width_; }
    int height() const { return height_; }
    // The size the image itself declares (an SVG's document size, a PNG's
    // pixels), the same for every rasterisation of one file.
    int sourceWidth() const { return sourceWidth_; }
    int sourceHeight() const { return sourceHeight_; }

protected:
    Texture();

private:
    friend class RenderDevice;
    friend class RenderTexture;
    struct DeviceData;  // the device's side of the texture, owned here
    int width_ = 0, height_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::unique_ptr<DeviceData> device_;
};

// A texture that can be drawn into (Renderer::RenderInto), e.g. a video panel.
class RenderTexture : public Texture {
public:
    // True when the device lost the drawing (fullscreen switch, driver
    // reset) and it must be drawn again; cleared by the next RenderInto.
    bool contentLost() const;

private:
    friend class RenderDevice;
    RenderTexture() = default;
};

// A corner of a triangle: position in pass units, colour (multiplies the
// texture), uv in [0, 1] (no wrapping: split the geometry where a texture repeats).
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// The device as a drawable sees it during Draw(). Outside a pass (loading a
// label's text, say) the same object serves for making textures.
class RenderContext {
public:
    virtual ~RenderContext() = default;

    // The pass being drawn.
    RenderLayer layer() const { return layer_; }
    // Pass units (world or canvas) -> pixels of the current target.
    const Affine2& viewMatrix() const { return view_; }
    // Target pixels per pass unit (the mapping is uniform).
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    // The image at a resource path ("Sprites/node"; .svg, then .png). An SVG
    // is rasterised near `pixelW` x `pixelH` (0 for either keeps the image's
    // shape; both 0 gives its document size); sizes are bucketed, so one
    // texture serves a range of sizes and a new one is made only when the
    // image is shown clearly larger. A PNG comes at its own size. A path that
    // names no image gives nullptr and one warning, the first time only.
    virtual Texture* GetTexture(const std::string& resourcePath, int pixelW = 0, int pixelH = 0) = 0;
    // The size the image at a resource path declares (see Texture::sourceWidth),
    // without rasterising it; (0, 0) when there is no such image (warned as above).
    virtual Vec2 ImageSize(const std::string& resourcePath) = 0;

    // A texture from RGBA pixels (bytes r, g, b, a; `pitch` bytes per row,
    // 0 for tightly packed), e.g. rendered text or a video frame.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba, int pitch = 0) = 0;
    // Replaces all pixels of a texture from CreateTexture (same size and layout).
    virtual void UpdateTexture(Texture& texture, const uint8_t* rgba, int pitch = 0) = 0;
    // A texture to draw into (Renderer::RenderInto); starts transparent.
    virtual std::shared_ptr<RenderTexture> CreateRenderTexture(int width, int height) = 0;

    // Draws the unit square [-0.5, 0.5]^2 mapped by `model` into pass units,
    // textured with `uv` of `texture` (null: a solid rectangle of `tint`).
    // The texture's colours are multiplied by `tint`; alpha blends.
    // A model with a negative determinant draws the picture mirrored.
    virtual void DrawQuad(Texture* texture, const Affine2& model, Color tint, UvRect uv = {}) = 0;
    // Draws triangles: `indices` holds three vertex indices per triangle
    // (`indexCount` a multiple of 3; null draws vertices 0..vertexCount-1 in threes).
    virtual void DrawGeometry(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) = 0;

    // Limits drawing to a rectangle in pass units (intersected with the
    // clip already in force) until the matching PopClip; for scroll views.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;

protected:
    RenderLayer layer_ = RenderLayer::World;
    Affine2 view_;
    float pixelsPerUnit_ = 1;
};

class Renderer;

// Anything the renderer draws each frame.
class Drawable {
public:
    Drawable();
    virtual ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Lower is drawn first (further back); equal orders are drawn in the
    // order the drawables were created.
    virtual int sortingOrder() const { return 0; }
    virtual RenderLayer renderLayer() const { return RenderLayer::World; }
    virtual void Draw(RenderContext& ctx) = 0;

    bool isRegistered() const { return registered_; }
    // Creation order, the tie-break between equal sorting orders.
    uint64_t creationIndex() const { return creationIndex_; }

protected:
    // Starts or stops this drawable's drawing with the current engine's renderer.
    void RegisterDrawable();
    void UnregisterDrawable();

private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
    bool registered_ = false;
    bool wanted_ = false;  // asked to be drawn, possibly before a renderer existed
    uint64_t creationIndex_ = 0;
};

// A component that is drawn while it is active and enabled. A subclass that
// overrides OnEnable or OnDisable calls the base version too.
class DrawableComponent : public Component, public Drawable {
protected:
    void OnEnable() override { RegisterDrawable(); }
    void OnDisable() override { UnregisterDrawable(); }
};

}  // namespace engine
