/*
 * Keeps pixel buffers in memory and shares them by path, so that a player writing frames and an
 * element drawing them meet at the same object. Publish replaces the pixels and raises the serial,
 * which tells a reader that its copy is out of date.
 */
#include "platform/video/video_texture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace video {

VideoTexture::VideoTexture(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4, 0) {}

void VideoTexture::Publish(const uint8_t* rgba) {
    std::memcpy(rgba_.data(), rgba, rgba_.size());
    ++serial_;
}

std::shared_ptr<VideoTexture> TextureAt(const std::string& resourcePath) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<VideoTexture>> textures;
    std::lock_guard lock(mutex);
    // Only weak pointers are kept here, so a texture lives as long as somebody holds it; after
    // that the path is read afresh.
    if (auto held = textures[resourcePath].lock()) return held;
    int w = 256, h = 256;
    auto file = engine::resources::Find(resourcePath, {".json"});
    auto text = file ? engine::resources::ReadText(*file) : std::nullopt;
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (j.is_object() && j.value("width", 0) > 0 && j.value("height", 0) > 0) {
        // Capped: a video panel never needs more than a screen's width.
        w = std::min(j.value("width", 0), 2048);
        h = std::min(j.value("height", 0), 2048);
    } else {
        engine::log::Warning("render texture \"{}\": no readable size; using 256 x 256", resourcePath);
    }
    auto made = std::make_shared<VideoTexture>(w, h);
    textures[resourcePath] = made;
    return made;
}

}  // namespace video
