/*
 * Registers the label component and its fields, then draws a label as one or two textured quads.
 * DrawGraphic hands the canvas's pixel density to Rasterize, which turns the fields into a pixel
 * style through StyleAt and makes new bitmaps and textures only when text or style differ from the
 * kept ones. The quads are then sized back into canvas units and placed by the alignment.
 * preferredSize takes the same path at density 1 but leaves the kept bitmaps alone.
 */
#include "platform/engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/type_registry.h"

namespace engine::ui {

static const bool kTextAnchorNames = (DeclareEnum<TextAnchor>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                                                               "MiddleCenter", "MiddleRight", "LowerLeft",
                                                               "LowerCenter", "LowerRight"}),
                                      true);

// Declared inside a member function, whose access reaches the protected colour.
bool Text::DeclareType() {
    HH_COMPONENT(Text, "Text",
                 .Field("text", &Text::text)
                     .Field("font", &Text::font)
                     .Field("fontSize", &Text::fontSize)
                     .Field("alignment", &Text::alignment)
                     .Field("wrap", &Text::wrap)
                     .Field("outlineWidth", &Text::outlineWidth)
                     .Field("outlineColor", &Text::outlineColor)
                     .Field("color", &Text::color_)
                     .Field("raycastTarget", &Text::raycastTarget));
    return true;
}
static const bool kTextDeclared = Text::DeclareType();

namespace {
// Column and Row rely on the enumerators running row by row from 0: LowerCenter is 7, so column 7
// % 3 = 1 and row 7 / 3 = 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

// `size` placed in `area` as the anchor says.
Rect Place(const Rect& area, Vec2 size, TextAnchor a) {
    float x = area.x + (area.width - size.x) * 0.5f * static_cast<float>(Column(a));
    // y points up, so the upper row takes all the spare height and the lower row none. With a
    // height of 100 and text of 40, y is offset by 60, 30 or 0. Text larger than the area makes
    // the spare space negative and sticks out.
    float y = area.y + (area.height - size.y) * (1.0f - 0.5f * static_cast<float>(Row(a)));
    return {x, y, size.x, size.y};
}
}  // namespace

// The style of the outline pass; the glyphs themselves are drawn with outline 0.
TextStyle Text::StyleAt(float pixelsPerUnit) const {
    TextStyle s;
    s.fontFile = ResolveFontFile(font);
    s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
    s.outline = std::max(0, static_cast<int>(std::lround(outlineWidth * pixelsPerUnit)));
    auto* rt = rectTransform();
    // At least 1, because 0 is the value for unwrapped text and a very narrow rectangle must not
    // turn into that.
    s.wrapWidth = wrap && rt ? std::max(1, static_cast<int>(std::lround(rt->rect().width * pixelsPerUnit))) : 0;
    s.lineAlign = static_cast<LineAlign>(Column(alignment));
    return s;
}

Vec2 Text::preferredSize() const {
    TextStyle style = StyleAt(1);
    style.outline = 0;
    TextBitmap b = RasterizeText(text, style);
    return {static_cast<float>(b.width), static_cast<float>(b.height)};
}

void Text::Rasterize(RenderContext& ctx, float pixelsPerUnit) {
    TextStyle style = StyleAt(pixelsPerUnit);
    // The style holds whole pixels, so a slight density change can keep the bitmap: size 40 gives
    // 40 pixels at density 1 and at 1.005.
    if (rendered_ && renderedText_ == text && renderedStyle_ == style) return;
    rendered_ = true;
    renderedText_ = text;
    renderedStyle_ = style;
    renderedDensity_ = pixelsPerUnit;
    TextStyle glyphs = style;
    glyphs.outline = 0;
    fill_ = RasterizeText(text, glyphs);
    fillTexture_ = fill_.empty() ? nullptr : ctx.CreateTexture(fill_.width, fill_.height, fill_.rgba.data());
    // The outline is the same text stroked, drawn under the glyphs.
    outline_ = style.outline > 0 && !fill_.empty() ? RasterizeText(text, style) : TextBitmap{};
    outlineTexture_ = outline_.empty() ? nullptr
                                       : ctx.CreateTexture(outline_.width, outline_.height, outline_.rgba.data());
}

void Text::DrawGraphic(RenderContext& ctx, const GraphicDraw& d) {
    RectTransform* rt = rectTransform();
    if (!rt || d.canvasPixelsPerUnit <= 0) return;
    Rasterize(ctx, d.canvasPixelsPerUnit);
    if (!fillTexture_) return;
    // Uses the density the bitmap was made at, which may lag behind the current one; 300 pixels
    // made at 1.5 cover 200 units.
    float unitsPerPixel = 1.0f / renderedDensity_;
    Rect block = Place(rt->rect(), Vec2(fill_.width, fill_.height) * unitsPerPixel, alignment);
    if (outlineTexture_) {
        Color oc = outlineColor;
        oc.a *= d.alpha * color_.a * stateTint().a;
        Vec2 size = Vec2(outline_.width, outline_.height) * unitsPerPixel;
        // The outline bitmap can differ in size from the glyphs, so it shares their centre instead
        // of being aligned by itself.
        Vec2 c = RectCenter(block);
        if (oc.a > 0)
            ctx.DrawQuad(outlineTexture_.get(),
                         d.toPass * RectModel({c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}), oc);
    }
    Color c = DrawColor(d.alpha);
    if (c.a > 0) ctx.DrawQuad(fillTexture_.get(), d.toPass * RectModel(block), c);
}

}  // namespace engine::ui
