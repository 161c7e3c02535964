#pragma once
// A UI element that shows a video texture (template field "texture", a
// resource path such as "CrossAds/CrossAdsView") stretched over its rectangle.
#include <memory>
#include <string>

#include "platform/engine/ui/graphic.h"

namespace video {
class VideoTexture;
}

namespace engine::ui {

class RawImage : public Graphic {
public:
    std::string texture;

    void DrawGraphic(RenderContext& ctx, const GraphicDraw& d) override;
    static bool DeclareType();

private:
    std::shared_ptr<video::VideoTexture> source_;
    std::string sourcePath_;
    std::shared_ptr<Texture> device_;
    uint64_t uploaded_ = 0;
};

}  // namespace engine::ui
