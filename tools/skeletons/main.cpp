// Writes every skeleton file of the game into a folder:
//   skeleton_gen OUTPUT_DIR
// The committed files under assets/Skeletons/ are this program's output; a
// test checks that they are up to date.
#include <cstdio>
#include <fstream>
#include <string>

#include "features.h"
#include "skeletons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const skelgen::Skeleton all[] = {skelgen::Head(),          skelgen::Pose(),   skelgen::NodeHighlight(),
                                     skelgen::HandHighlight(), skelgen::Impact(), skelgen::HintHand()};
    const char* files[] = {"head", "pose", "node_highlight", "hand_highlight", "impact", "hint_hand"};
    auto write = [&dir](const std::string& file, const skelgen::Skeleton& skeleton) {
        std::string path = dir + "/" + file + ".json";
        std::ofstream out(path, std::ios::binary);
        out << skeleton.Text();
        if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return static_cast<bool>(out);
    };
    for (size_t i = 0; i < std::size(all); ++i)
        if (!write(files[i], all[i])) return 1;
    for (const auto& named : skelgen::TrapSkeletons())
        if (!write(named.file, named.skeleton)) return 1;
    for (const auto& [file, skeleton] : skelgen::FeatureSkeletons())
        if (!write(file, skeleton)) return 1;
    return 0;
}
