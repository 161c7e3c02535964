// Generates every sound of the game as WAV files:
//   synth OUTPUT_DIR
// Run by the build; the same build always writes the same bytes. Also writes
// OUTPUT_DIR/sounds.txt, the list of names, one a line.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sounds.h"
#include "wav.h"

namespace synth {
std::vector<Sound> AllSounds() {
    std::vector<Sound> all;
    AddEffects(all);
    AddVoices(all);
    AddMusic(all);
    AddFeatureStings(all);
    AddFeelSounds(all);
    return all;
}
}  // namespace synth

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string list;
    for (const auto& sound : synth::AllSounds()) {
        synth::Buffer b = sound.make();
        synth::Normalize(b, sound.peak);
        if (!sound.loops) synth::FadeEdges(b, 0.001, 0.003);
        const std::string path = dir + "/" + sound.name + ".wav";
        if (!synth::WriteWav(path, b)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        list += sound.name + "\n";
    }
    std::ofstream(dir + "/sounds.txt", std::ios::binary) << list;
    return 0;
}
