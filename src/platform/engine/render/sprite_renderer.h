#pragma once
// A picture in the world: an image (SVG or PNG resource path such as
// "Sprites/node") drawn on the object's transform, tinted by a colour with
// alpha. It is rasterised at the pixel size it is shown at, so it stays
// sharp at any zoom. Mirroring comes from a negative scale of the transform
// or from flipX / flipY; both mirror about the object's origin.
//
// Template fields: "sprite", "color", "size" (world units; (0, 0) takes the
// image's own size divided by "pixelsPerUnit"), "pixelsPerUnit" (100),
// "pivot" ((0.5, 0.5) is the image's centre, (0, 0) its bottom-left corner),
// "flipX", "flipY", "sortingOrder".
#include <string>

#include "platform/engine/colorable.h"
#include "platform/engine/render/drawable.h"

namespace engine {

class SpriteRenderer : public DrawableComponent, public Colorable {
public:
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string path) { sprite_ = std::move(path); }

    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }

    // The size set, (0, 0) when it follows the image.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The picture's size in the object's own units (before its transform);
    // (0, 0) with no picture or, when it follows the image, no renderer.
    Vec2 localSize() const;
    // The picture's corners in the object's own units -> world.
    Affine2 ModelMatrix() const;
    // The world rectangle the picture covers.
    Rect bounds() const;

    void Draw(RenderContext& ctx) override;

    static bool DeclareType();

private:
    Vec2 SizeFrom(RenderContext* ctx) const;
    Affine2 ModelFor(Vec2 localSize) const;

    std::string sprite_;
    Color color_ = Color::White();
    Vec2 size_{0, 0};
    float pixelsPerUnit_ = 100;
    Vec2 pivot_{0.5f, 0.5f};
    bool flipX_ = false, flipY_ = false;
    int sortingOrder_ = 0;
};

}  // namespace engine
