/*
 * Looks a picture up under two extensions and gives null when neither file exists.
 */
#include "shell/core/sprite_asset.h"

#include "platform/engine/resources.h"

std::shared_ptr<SpriteAsset> SpriteAsset::Load(const std::string& path) {
    auto file = engine::resources::Find(path, {".svg", ".png"});
    if (!file) return nullptr;
    return std::make_shared<SpriteAsset>(SpriteAsset{path, *file});
}
