#pragma once
// A text label: UTF-8 text in a TrueType font, placed in the element's
// rectangle by its alignment, optionally wrapped to the rectangle's width
// and outlined. The text is rasterised once at the canvas's pixel density
// and kept as a texture until the text, the font, the size, the wrap width,
// the outline or the density changes; colour and alpha are tints and cost
// nothing to change.
#include <memory>
#include <string>

#include "platform/engine/ui/font.h"
#include "platform/engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    // Template fields (with "color" and "raycastTarget" of every graphic).
    std::string text;
    // Resource path or file of a TrueType font; "" for the default (font.h).
    std::string font;
    // Pixel size of the font at one pixel per canvas unit.
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Break lines at the rectangle's width (otherwise only at newlines).
    bool wrap = false;
    // Outline width in canvas units; 0 for none.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void SetText(std::string value) { text = std::move(value); }

    // The size the text takes, in canvas units (its rasterisation at one
    // pixel per unit; wrapped at the rectangle's width when `wrap`).
    Vec2 preferredSize() const;

    // The rasterisation in use and its texture (null until the label was drawn).
    const TextBitmap& bitmap() const { return fill_; }
    Texture* texture() const { return fillTexture_.get(); }
    Texture* outlineTexture() const { return outlineTexture_.get(); }

    void DrawGraphic(RenderContext& ctx, const GraphicDraw& d) override;

    static bool DeclareType();

private:
    TextStyle StyleAt(float pixelsPerUnit) const;
    void Rasterize(RenderContext& ctx, float pixelsPerUnit);

    // What the kept rasterisation was made from.
    std::string renderedText_;
    TextStyle renderedStyle_;
    float renderedDensity_ = 0;
    bool rendered_ = false;
    TextBitmap fill_, outline_;
    std::shared_ptr<Texture> fillTexture_, outlineTexture_;
};

}  // namespace engine::ui
