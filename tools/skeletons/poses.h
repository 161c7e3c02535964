#pragma once
// The named poses of the pose skeleton and which one each level shows.
#include <string>
#include <vector>

#include "builder.h"

namespace skelgen {

constexpr int kLevelCount = 80;

struct NamedPose {
    const char* name;
    Anim (*build)();
};

const std::vector<NamedPose>& WinPoses();
const std::vector<NamedPose>& LosePoses();
// Index into WinPoses() / LosePoses() for a level from 1 to kLevelCount.
int WinPoseForLevel(int level);
int LosePoseForLevel(int level);
// "z-07-1-win", "z-12-1-lose", ...
std::string LevelAnimationName(int level, bool win);

}  // namespace skelgen
