/*
 * Registers the image component with its template fields and draws it in one of three ways: a quad
 * without a texture, the whole sprite, or the sprite cut into nine pieces. DrawGraphic picks the
 * way and hands the last to DrawSliced. Geometry stays in the element's own units, while textures
 * are requested in target pixels.
 */
#include "platform/engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/core/type_registry.h"

namespace engine {
// Has to come before DeclareType, whose `sliceBorder` field makes use of this specialisation.
template <>
struct FieldCodec<ui::SliceBorder> {
    static std::string Kind() { return "border"; }
    // [left, bottom, right, top], or one number for all four.
    static void Read(ui::SliceBorder& v, const Json& j, FieldContext&) {
        if (j.is_number()) {
            float f = ReadFloatField(j);
            v = {f, f, f, f};
            return;
        }
        float f[4];
        ReadFloats(j, f, 4, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
};
}  // namespace engine

namespace engine::ui {

// Statics of one file are initialised from top to bottom, so the enum's names are declared before
// the Image type that has a field of it.
static const bool kImageTypeNames = (DeclareEnum<ImageType>({"Simple", "Sliced"}), true);

// Declared inside a member function, whose access reaches the protected colour.
bool Image::DeclareType() {
    HH_COMPONENT(Image, "Image",
                 .Field("sprite", &Image::sprite)
                     .Field("color", &Image::color_)
                     .Field("raycastTarget", &Image::raycastTarget)
                     .Field("preserveAspect", &Image::preserveAspect)
                     .Field("type", &Image::type)
                     .Field("sliceBorder", &Image::sliceBorder));
    return true;
}
static const bool kImageDeclared = Image::DeclareType();

}  // namespace engine::ui

namespace engine::ui {

// Fits the sprite inside `area` and centres it: a 50 by 50 sprite in a 200 by 100 area at the
// origin gets scale 2 and the rectangle (50, 0, 100, 100). Empty sizes return `area` and so never
// reach the division.
Rect Image::DrawnRect(const Rect& area, Vec2 spriteSize) const {
    if (!preserveAspect || spriteSize.x <= 0 || spriteSize.y <= 0 || area.width <= 0 || area.height <= 0) return area;
    float scale = std::min(area.width / spriteSize.x, area.height / spriteSize.y);
    Vec2 size = spriteSize * scale;
    Vec2 c = RectCenter(area);
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

void Image::DrawGraphic(RenderContext& ctx, const GraphicDraw& d) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(d.alpha);
    if (!rt || c.a <= 0) return;  // a transparent pad is hit, never drawn
    Rect r = rt->rect();
    if (sprite.empty()) {
        ctx.DrawQuad(nullptr, d.toPass * RectModel(r), c);
        return;
    }
    Vec2 spriteSize = ctx.ImageSize(sprite);
    if (spriteSize.x <= 0 || spriteSize.y <= 0) return;  // no such image: the renderer has warned
    const SliceBorder& b = sliceBorder;
    // With no border above zero, a sliced image takes the plain path below, where `preserveAspect`
    // counts; DrawSliced does not look at it.
    if (type == ImageType::Sliced && (b.left > 0 || b.bottom > 0 || b.right > 0 || b.top > 0)) {
        DrawSliced(ctx, d, r, spriteSize, c);
        return;
    }
    Rect drawn = DrawnRect(r, spriteSize);
    // 64 units at 1.5 pixels per unit ask for a texture 96 pixels wide.
    Texture* tex = ctx.GetTexture(sprite, static_cast<int>(std::lround(drawn.width * d.pixelsPerUnit)),
                                  static_cast<int>(std::lround(drawn.height * d.pixelsPerUnit)));
    if (tex) ctx.DrawQuad(tex, d.toPass * RectModel(drawn), c);
}

void Image::DrawSliced(RenderContext& ctx, const GraphicDraw& d, const Rect& r, Vec2 spriteSize, Color c) {
    const SliceBorder& b = sliceBorder;
    // Borders keep their size unless the rectangle is too small for both.
    float kx = b.left + b.right > r.width && b.left + b.right > 0 ? r.width / (b.left + b.right) : 1.0f;
    // Borders of 30 and 30 in a height of 40 give 40 / 60, so each shrinks to 20 and the middle
    // row has no height left.
    float ky = b.bottom + b.top > r.height && b.bottom + b.top > 0 ? r.height / (b.bottom + b.top) : 1.0f;
    float xs[4] = {r.x, r.x + b.left * kx, r.xMax() - b.right * kx, r.xMax()};
    float ys[4] = {r.y, r.y + b.bottom * ky, r.yMax() - b.top * ky, r.yMax()};
    // Texture v runs down from the image's top.
    float us[4] = {0, b.left / spriteSize.x, 1 - b.right / spriteSize.x, 1};
    // Taken from the unscaled borders, so a squeezed border still shows its whole part of the
    // image. A sprite 100 high with bottom 20 and top 10 gives 1, 0.8, 0.1, 0.
    float vs[4] = {1, 1 - b.bottom / spriteSize.y, b.top / spriteSize.y, 0};
    // Sized by the sprite, not the rectangle, because the corners are drawn at the sprite's own
    // scale.
    Texture* tex = ctx.GetTexture(sprite, static_cast<int>(std::lround(spriteSize.x * d.pixelsPerUnit)),
                                  static_cast<int>(std::lround(spriteSize.y * d.pixelsPerUnit)));
    if (!tex) return;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect piece = RectFromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
            if (piece.width <= 0 || piece.height <= 0) continue;
            // `ys` rises with j while `vs` falls, so `vs[j + 1]` belongs to the piece's upper
            // edge.
            ctx.DrawQuad(tex, d.toPass * RectModel(piece), c, UvRect{us[i], vs[j + 1], us[i + 1], vs[j]});
        }
}

}  // namespace engine::ui
