// Interface sounds of the menus' refusals and rewards.
#include "sounds.h"

namespace synth {
namespace {

// A steady tone shaped by an envelope.
Buffer Tone(double length, Wave w, double freq, double (*amp)(double)) {
    Buffer b(Samples(length));
    Osc o(w);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(o.Next(freq) * amp(static_cast<double>(i) / kRate));
    return b;
}

double Knock(double t) { return Decay(t, 0.002, 0.035); }
double Thump(double t) { return Decay(t, 0.002, 0.05); }

// A locked level: two short, low, buzzy "nuh-uh" knocks, the second lower.
Buffer Locked() {
    Buffer b;
    for (int i = 0; i < 2; ++i) {
        double f = i == 0 ? 220 : 165;
        Mix(b, Tone(0.11, Wave::Square, f, Knock), 0.12 * i, 0.45f);
        Mix(b, Tone(0.11, Wave::Sine, f / 2, Thump), 0.12 * i, 0.8f);
    }
    return b;
}

// Coins landing on the counter: a quick rising sparkle of three bells.
Buffer CoinsLand() {
    Buffer b;
    const double notes[] = {88, 92, 95};
    for (int i = 0; i < 3; ++i) Mix(b, FmBell(Midi(notes[i]), 0.25, 3.5, 1.5, 0.06), 0.06 * i, 0.7f);
    return b;
}

}  // namespace

void AddFeelSounds(std::vector<Sound>& out) {
    out.push_back({"sfx_locked", Locked, 0.6f});
    out.push_back({"sfx_coins_land", CoinsLand, 0.6f});
}

}  // namespace synth
