#pragma once
// A picture known by its resource path ("ManReward/3"): loading checks that a
// picture file is there, drawing is the renderer's business.
#include <memory>
#include <string>

struct SpriteAsset {
    std::string path;  // resource path
    std::string file;  // the file found for it
    static std::shared_ptr<SpriteAsset> Load(const std::string& path);
};
