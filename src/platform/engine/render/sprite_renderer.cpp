/*
 * Draws one image as a tinted quad: it settles the size in object units, builds the model matrix,
 * measures that on the target and asks for a texture of that many pixels. Draw uses the context it
 * is given, while localSize, ModelMatrix and bounds take the current renderer's; both routes share
 * SizeFrom and ModelFor, so what is drawn and what is reported follow the same rules.
 */
#include "platform/engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/renderer.h"

namespace engine {

// Declared inside a member function, whose access lets the fields stay private.
bool SpriteRenderer::DeclareType() {
    HH_COMPONENT(SpriteRenderer, "SpriteRenderer",
                 .Field("sprite", &SpriteRenderer::sprite_)
                     .Field("color", &SpriteRenderer::color_)
                     .Field("size", &SpriteRenderer::size_)
                     .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit_)
                     .Field("pivot", &SpriteRenderer::pivot_)
                     .Field("flipX", &SpriteRenderer::flipX_)
                     .Field("flipY", &SpriteRenderer::flipY_)
                     .Field("sortingOrder", &SpriteRenderer::sortingOrder_));
    return true;
}
// Initialising this constant runs the declaration during static initialisation; DeclareType
// returns a value only to make that possible.
static const bool kSpriteRendererDeclared = SpriteRenderer::DeclareType();

Vec2 SpriteRenderer::SizeFrom(RenderContext* ctx) const {
    if (sprite_.empty()) return {};
    // One non-zero component is enough to override the image's size, so (2, 0) is returned as it
    // stands and Draw then skips it.
    if (size_.x != 0 || size_.y != 0) return size_;
    if (!ctx || pixelsPerUnit_ <= 0) return {};
    return ctx->ImageSize(sprite_) / pixelsPerUnit_;
}

Vec2 SpriteRenderer::localSize() const {
    Renderer* r = Renderer::Get();
    return SizeFrom(r ? &r->context() : nullptr);
}

Affine2 SpriteRenderer::ModelFor(Vec2 s) const {
    // The unit square -> the picture's rectangle about the pivot, mirrored about the origin.
    Affine2 place{s.x, 0, (0.5f - pivot_.x) * s.x, 0, s.y, (0.5f - pivot_.y) * s.y};
    Affine2 flip{flipX_ ? -1.0f : 1.0f, 0, 0, 0, flipY_ ? -1.0f : 1.0f, 0};
    // Applied right to left: flipping after placing mirrors about the origin, turning that 0 to 2
    // span into -2 to 0.
    return transform().LocalToWorld() * flip * place;
}

Affine2 SpriteRenderer::ModelMatrix() const { return ModelFor(localSize()); }

Rect SpriteRenderer::bounds() const { return TransformedBounds(ModelMatrix(), {-0.5f, -0.5f, 1, 1}); }

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (sprite_.empty() || color_.a <= 0) return;
    Vec2 s = SizeFrom(&ctx);
    if (s.x == 0 || s.y == 0) return;
    Affine2 model = ModelFor(s);
    // Rasterise at the size the picture covers on the target.
    Affine2 px = ctx.viewMatrix() * model;
    // The length of each matrix column is the picture's side in pixels whatever the rotation.
    int w = static_cast<int>(std::ceil(std::hypot(px.a, px.c)));
    int h = static_cast<int>(std::ceil(std::hypot(px.b, px.d)));
    if (w <= 0 || h <= 0) return;
    Texture* t = ctx.GetTexture(sprite_, w, h);
    if (!t) return;
    ctx.DrawQuad(t, model, color_);
}

}  // namespace engine
