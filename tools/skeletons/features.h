#pragma once
// The skeletons of the ending features' characters, each with the file name
// it is written to under assets/Skeletons/.
#include <string>
#include <utility>
#include <vector>

#include "skeletons.h"

namespace skelgen {

// The rabbit's two animations keep the names the rabbit feature plays.
inline constexpr const char* FeatureRabbitWin = "z-05-1-win";
inline constexpr const char* FeatureRabbitLose = "z-05-1-lose";

std::vector<std::pair<std::string, Skeleton>> FeatureSkeletons();

}  // namespace skelgen
