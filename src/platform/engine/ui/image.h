#pragma once
// A UI image: a sprite (resource path such as "Sprites/btn_play") stretched
// over the element's rectangle, or a plain colour when it has no sprite. With
// `preserveAspect` the sprite keeps its shape, centred in the rectangle; a
// sliced image keeps its borders at their size and stretches the middle.
// An image with alpha 0 draws nothing but is still hit by the pointer, which
// makes the full-screen pad that catches presses no button takes.
#include <string>

#include "platform/engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced };

// Widths of a sliced sprite's borders, in the sprite's own pixels, which the
// image also draws as canvas units.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SliceBorder&) const = default;
};

class Image : public Graphic {
public:
    // Template fields (with "color" and "raycastTarget" of every graphic).
    std::string sprite;
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    SliceBorder sliceBorder;

    void SetSprite(std::string path) { sprite = std::move(path); }

    // Where the sprite goes inside `area` (the rectangle, or the part of it
    // that keeps the sprite's shape when `preserveAspect`); `spriteSize` is
    // the size the sprite declares.
    Rect DrawnRect(const Rect& area, Vec2 spriteSize) const;

    void DrawGraphic(RenderContext& ctx, const GraphicDraw& d) override;

    static bool DeclareType();

private:
    void DrawSliced(RenderContext& ctx, const GraphicDraw& d, const Rect& r, Vec2 spriteSize, Color c);
};

}  // namespace engine::ui
