// Writes every skeleton file of the game into a folder:
//   skeleton_gen OUTPUT_DIR
// The committed files under assets/Skeletons/ are this program's output; a
// test checks that they are up to date.
#include <cstdio>
#include <fstream>
#include <string>

#include "skeletons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const skelgen::Skeleton all[] = {skelgen::Head(),          skelgen::Pose(),
                                     skelgen::NodeHighlight(), skelgen::HandHighlight(),
                                     skelgen::Impact(),        skelgen::HintHand()};
    const char* files[] = {"head", "pose", "node_highlight", "hand_highlight", "impact", "hint_hand"};
    for (size_t i = 0; i < std::size(all); ++i) {
        std::string path = dir + "/" + files[i] + ".json";
        std::ofstream out(path, std::ios::binary);
        out << all[i].Text();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto& named : skelgen::TrapSkeletons()) {
        std::string path = dir + "/" + named.file + ".json";
        std::ofstream out(path, std::ios::binary);
        out << named.skeleton.Text();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
