/*
 * Builds a voice by sending a saw wave and noise through three resonant filters that stand for the
 * mouth's shape. Each sample lies between two keys, and pitch, loudness, breath, hiss and vowel
 * are blended between them. Key times must rise, as the search only moves forward, and the last
 * one sets the length.
 */
#include "voice.h"

#include <cmath>

namespace synth {

namespace {
struct Formants {
    double f1, f2, f3;
};

Formants Of(char v) {
    switch (v) {
        case 'a': return {800, 1250, 2700};
        case 'e': return {520, 1850, 2600};
        case 'i': return {320, 2400, 3100};
        case 'o': return {500, 880, 2600};
        case 'u': return {340, 780, 2300};
        case 'n': return {260, 1500, 2500};
        default: return {600, 1500, 2600};  // 'h' and anything else: neutral
    }
}
}  // namespace

Buffer Voice(const std::vector<VoiceKey>& keys, const VoiceStyle& style) {
    if (keys.empty()) return {};
    Buffer out(Samples(keys.back().t));
    Osc source(Wave::Saw);
    Osc vib(Wave::Sine);
    Noise noise(style.seed);
    Svf f1, f2, f3, hissFilter, smooth;
    hissFilter.Set(5500, 0.8);
    smooth.Set(7000, 0.7);
    size_t k = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        while (k + 1 < keys.size() - 1 && t >= keys[k + 1].t) ++k;
        const VoiceKey& a = keys[k];
        const VoiceKey& b = keys[std::min(k + 1, keys.size() - 1)];
        // Two keys at the same time, or a single key, would divide by zero, so the earlier key's
        // values are used.
        double u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0;
        Formants fa = Of(a.vowel), fb = Of(b.vowel);
        double s = style.formantShift;
        f1.Set(Lerp(fa.f1, fb.f1, u) * s, 7);
        f2.Set(Lerp(fa.f2, fb.f2, u) * s, 11);
        f3.Set(Lerp(fa.f3, fb.f3, u) * s, 14);
        double pitch = Lerp(a.pitch, b.pitch, u) * (1.0 + style.vibrato * vib.Next(5.5));
        // An 'h' has no tone, only breath. Halfway from 'h' at 0.5 to 'a' at 1, the tone is 0.5 *
        // 0.75 = 0.375.
        double voiced = Lerp(a.vowel == 'h' ? 0.0 : 1.0, b.vowel == 'h' ? 0.0 : 1.0, u) * Lerp(a.amp, b.amp, u);
        double breath = Lerp(a.breath, b.breath, u) * Lerp(a.amp, b.amp, u);
        float n = noise.Next();
        float x = static_cast<float>(source.Next(pitch) * voiced + n * breath * 3.0);
        float y = f1.Band(x) * 1.0f + f2.Band(x) * 0.7f + f3.Band(x) * 0.3f;
        y += hissFilter.High(n) * static_cast<float>(Lerp(a.hiss, b.hiss, u));
        out[i] = smooth.Low(y);
    }
    FadeEdges(out, 0.004, 0.02);
    return out;
}

}  // namespace synth
