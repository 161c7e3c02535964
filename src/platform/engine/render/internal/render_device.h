#pragma once
// The SDL side of drawing: one SDL_Renderer, the textures made on it (images
// rasterised at bucketed sizes, pixel textures, render targets) and the
// RenderContext that drawables draw through. Internal to the render module.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine/render/drawable.h"

namespace engine {

struct ImageEntry;
class RenderDevice;

struct Texture::DeviceData {
    enum class Kind { Image, Pixels, Target };
    Kind kind = Kind::Image;
    RenderDevice* device = nullptr;
    Texture* owner = nullptr;
    SDL_Texture* sdl = nullptr;
    // Image: where it came from and the longest side it was rasterised at.
    ImageEntry* image = nullptr;
    int rasterSide = 0;
    // Pixels: a copy of the last pixels, to upload again after a device loss.
    std::vector<uint8_t> pixels;
    // Target: the drawing was lost with the device.
    bool contentLost = false;
    // Image: every pixel is opaque, so an untinted copy needs no blending.
    bool opaque = false;
};

// One image file and its rasterisations.
struct ImageEntry {
    std::string path;  // the resource path asked for
    std::string file;  // empty when missing
    bool svg = false;
    std::vector<uint8_t> svgData;
    int sourceWidth = 0, sourceHeight = 0;
    // SVG: one texture per bucketed longest side (negative keys: an exact
    // side, for pictures that cover the view); PNG: one texture under key 0.
    std::map<int, std::unique_ptr<Texture>> rasters;
};

struct DeviceStats {
    int drawCalls = 0;
    int triangles = 0;
};

class RenderDevice final : public RenderContext {
public:
    // `renderer` is borrowed; the device must go before it.
    explicit RenderDevice(SDL_Renderer* renderer);
    ~RenderDevice() override;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    Texture* GetTexture(const std::string& resourcePath, int pixelW = 0, int pixelH = 0) override;
    Vec2 ImageSize(const std::string& resourcePath) override;
    std::shared_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba, int pitch = 0) override;
    void UpdateTexture(Texture& texture, const uint8_t* rgba, int pitch = 0) override;
    std::shared_ptr<RenderTexture> CreateRenderTexture(int width, int height) override;
    void DrawQuad(Texture* texture, const Affine2& model, Color tint, UvRect uv = {}) override;
    void DrawGeometry(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

    // Sets up a pass: units -> pixels and the clip (target pixels) nothing may leave.
    void BeginPass(RenderLayer layer, const Affine2& view, float pixelsPerUnit, SDL_Rect baseClip);
    void EndPass();

    // Directs drawing into a render texture (cleared to `clear`) until EndTarget.
    bool BeginTarget(RenderTexture& target, Color clear);
    void EndTarget();

    // The device lost its render targets' pixels / all of its textures.
    void OnTargetsReset();
    void OnDeviceReset();

    DeviceStats& stats() { return stats_; }
    size_t textureCount() const { return live_.size(); }

    // Called by Texture's destructor.
    void Forget(Texture::DeviceData* data);

private:
    ImageEntry* FindImage(const std::string& resourcePath);
    SDL_Texture* Rasterise(ImageEntry& image, int side, int& outW, int& outH, bool* opaque = nullptr);
    // Wraps an SDL texture into `texture` and tracks it.
    void Adopt(Texture& texture, Texture::DeviceData::Kind kind, SDL_Texture* sdl, int width, int height);
    SDL_Texture* MakeTarget(int width, int height);
    SDL_Texture* MakeStatic(int width, int height, const uint8_t* rgba, int pitch);
    void Recreate(Texture& texture);
    void ApplyClip();
    void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    // A quad whose sides run along the target's axes, as one texture copy.
    void Copy(Texture& texture, const Affine2& toPixels, Color tint, UvRect uv);

    SDL_Renderer* renderer_;
    bool software_ = false;
    int maxTextureSide_ = 4096;
    std::map<std::string, std::unique_ptr<ImageEntry>> images_;
    std::set<Texture*> live_;
    std::vector<SDL_Rect> clips_;  // clips_[0] is the pass's own
    bool clipEmpty_ = false;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> batch_;
    DeviceStats stats_;
};

}  // namespace engine
