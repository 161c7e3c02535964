#pragma once
#include <string>

#include "dsp.h"

namespace synth {

// Writes 16-bit mono PCM at kRate; samples are clamped to [-1, 1].
bool WriteWav(const std::string& path, const Buffer& samples);

}  // namespace synth
