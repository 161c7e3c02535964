/*
 * Draws the frames of a shared video texture as a UI quad. Each draw looks up the source for the
 * current path, compares its serial with the one last uploaded, and sends pixels to the graphics
 * device only when a new frame has been published.
 */
#include "platform/video/raw_image.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/video/video_texture.h"

namespace engine::ui {

bool RawImage::DeclareType() {
    HH_COMPONENT(RawImage, "RawImage",
                 .Field("texture", &RawImage::texture)
                     .Field("color", &RawImage::color_)
                     .Field("raycastTarget", &RawImage::raycastTarget));
    return true;
}
static const bool kRawImageDeclared = RawImage::DeclareType();

void RawImage::DrawGraphic(RenderContext& ctx, const GraphicDraw& d) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(d.alpha);
    if (!rt || c.a <= 0 || texture.empty()) return;
    // A changed path drops the device texture and the upload count along with the old source, so
    // the new source's own size and pixels are used.
    if (!source_ || sourcePath_ != texture) {
        source_ = video::TextureAt(texture);
        sourcePath_ = texture;
        device_.reset();
        uploaded_ = 0;
    }
    // Nothing has been played into it yet: nothing to show.
    if (source_->serial() == 0) return;
    if (!device_) {
        device_ = ctx.CreateTexture(source_->width(), source_->height(), source_->pixels().data());
        uploaded_ = source_->serial();
    } else if (uploaded_ != source_->serial()) {
        ctx.UpdateTexture(*device_, source_->pixels().data());
        uploaded_ = source_->serial();
    }
    if (device_) ctx.DrawQuad(device_.get(), d.toPass * RectModel(rt->rect()), c);
}

}  // namespace engine::ui
