#pragma once
// Textures that a video player draws into, addressed by resource path like
// any other resource ("CrossAds/CrossAdsView"). The file at that path (JSON,
// {"width": W, "height": H}) gives the size; the pixels are the last frame
// the player handed over on the main thread, which RawImage elements draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace video {

class VideoTexture {
public:
    VideoTexture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top, bytes r, g, b, a; starts transparent black.
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    // Counts the frames handed over; 0 until the first.
    uint64_t serial() const { return serial_; }
    // Copies a frame of exactly width() x height() RGBA pixels (main thread).
    void Publish(const uint8_t* rgba);

private:
    int width_, height_;
    std::vector<uint8_t> rgba_;
    uint64_t serial_ = 0;
};

// The texture of a resource path, made from its file on first use and kept
// for the run; a path with no readable file gives a 256 x 256 texture and a warning.
std::shared_ptr<VideoTexture> TextureAt(const std::string& resourcePath);

}  // namespace video
