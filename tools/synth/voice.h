#pragma once
// A cartoon voice: a buzzing source shaped by three formant filters that glide
// between vowels, for the little cheers and groans of the character.
#include <cstdint>
#include <vector>

#include "dsp.h"

namespace synth {

struct VoiceKey {
    double t;              // seconds from the start
    char vowel;            // 'a' 'e' 'i' 'o' 'u', or 'n' (hum), 'h' (breath only)
    double pitch;          // Hz of the voice
    double amp;            // 0 silences it (a stop such as the p of "yippee")
    double breath = 0.05;  // noise through the formants
    double hiss = 0;       // high noise of an s
};

struct VoiceStyle {
    double formantShift = 1.2;  // above 1 sounds smaller and sillier
    double vibrato = 0.02;      // relative pitch wobble
    uint32_t seed = 7;
};

// Values glide linearly from key to key; the clip ends at the last key.
Buffer Voice(const std::vector<VoiceKey>& keys, const VoiceStyle& style);

}  // namespace synth
