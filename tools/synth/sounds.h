#pragma once
// Every sound the game plays, by resource name ("Sounds/" + name).
#include <functional>
#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

struct Sound {
    std::string name;
    std::function<Buffer()> make;
    float peak;          // loudest sample after normalising, below 1 so nothing clips
    bool loops = false;  // music: no fades at the ends, the end runs into the start
};

void AddEffects(std::vector<Sound>& out);        // gameplay and interface effects
void AddVoices(std::vector<Sound>& out);         // cheers, groans, per-level stings
void AddMusic(std::vector<Sound>& out);          // the three music loops
void AddFeatureStings(std::vector<Sound>& out);  // the feature levels' own stings
void AddFeelSounds(std::vector<Sound>& out);     // menu refusals and rewards

std::vector<Sound> AllSounds();

}  // namespace synth
