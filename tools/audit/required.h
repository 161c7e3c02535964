#pragma once
// The animation and sound names the game's rules ask for, independent of any
// code or level file: each with the skeleton file (or the sound folder) it
// must be found in.
#include <string>
#include <vector>

namespace audit {

struct RequiredAnimation {
    std::string skeleton;  // resource path, e.g. "Skeletons/head"
    std::string name;
    std::string why;
};

std::vector<RequiredAnimation> RequiredAnimations();
// Sound names without the "Sounds/" folder.
std::vector<std::string> RequiredSounds();

}  // namespace audit
