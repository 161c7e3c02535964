/*
 * Generates and shapes mono sample buffers at one fixed rate, with all times given in seconds and
 * turned into sample counts in one place. Oscillators, noise and filters keep state between calls
 * and advance by one sample per call, while envelopes and glides are pure functions of time.
 * Sounds are built by filling a buffer sample by sample, mixing others into it, and then running
 * whole-buffer steps such as reverb, fades or scaling. Reverb and fades keep the buffer's length,
 * so room for a tail has to be added first.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Rounds to the nearest sample, so 0.09 s gives 3969. The time must not be negative, since the
// result is unsigned.
size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

Buffer Silence(double seconds) { return Buffer(Samples(seconds), 0.0f); }

// A gap between the old end of dst and the start of src is filled with silence. Samples are summed
// without clipping, so the result may pass 1.
void Mix(Buffer& dst, const Buffer& src, double at, float gain) {
    size_t start = Samples(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

// Wraps both the start and every written position, so a src longer than the loop overlaps itself.
void MixWrapped(Buffer& loop, const Buffer& src, double at, float gain) {
    if (loop.empty()) return;
    size_t start = Samples(at) % loop.size();
    for (size_t i = 0; i < src.size(); ++i) loop[(start + i) % loop.size()] += src[i] * gain;
}

void Normalize(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left alone, which also avoids dividing by zero.
    if (m <= 0) return;
    float g = peak / m;
    for (float& v : b) v *= g;
}

// The very first and very last samples become exactly 0. Fades longer than the buffer are cut to
// its length, and where the two overlap their gains multiply.
void FadeEdges(Buffer& b, double in, double out) {
    size_t ni = std::min(Samples(in), b.size()), no = std::min(Samples(out), b.size());
    for (size_t i = 0; i < ni; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(ni);
    for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(no);
}

// The state can never become 0 from a nonzero start, and 0 would stay 0 for good, hence the
// constructor's replacement of seed 0. Changing the shifts or their order changes every sound made
// with noise.
float Noise::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(static_cast<double>(s_) / 2147483648.0 - 1.0);
}

namespace {
// Smooths the jump of a saw or square so high notes do not alias harshly.
double PolyBlep(double t, double dt) {
    // Within one step after the jump the correction runs from -1 to 0. A saw at phase 0 thus gives
    // -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Within one step before the jump it runs from 0 up to 1, pulling the saw's top down to meet
    // that middle.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

// Returns the value at the current phase, then advances. Because phase is accumulated rather than
// computed from time, a change of frequency bends the wave without a jump.
float Osc::Next(double freq) {
    double dt = freq / kRate;
    double v = 0;
    switch (w_) {
        case Wave::Sine: v = std::sin(2 * kPi * phase_); break;
        case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(phase_ - 0.5); break;
        case Wave::Saw: v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt); break;
        case Wave::Square: {
            v = phase_ < duty_ ? 1.0 : -1.0;
            v += PolyBlep(phase_, dt);
            // A square jumps twice: up at phase 0 and down at duty_. The second correction uses
            // the phase measured from duty_, with the opposite sign.
            double p2 = phase_ - duty_;
            if (p2 < 0) p2 += 1.0;
            v -= PolyBlep(p2, dt);
            break;
        }
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return static_cast<float>(v);
}

double Decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double Adsr(double t, double length, double a, double d, double s, double r) {
    if (t < 0) return 0;
    double v;
    if (t < a)
        v = t / a;
    else if (t < a + d)
        v = 1.0 - (1.0 - s) * (t - a) / d;
    else
        v = s;
    // Release scales whatever level the earlier stages give, so the sound lasts length + r in
    // total and a buffer needs room for both.
    if (t > length) {
        double u = (t - length) / r;
        v *= u >= 1 ? 0 : 1 - u;
    }
    return v;
}

double Lerp(double a, double b, double u) { return a + (b - a) * std::clamp(u, 0.0, 1.0); }

// Moves by equal ratios, as pitch is heard: from 400 to 3200, halfway is about 1131. Both
// frequencies must be above 0.
double Glide(double t, double f0, double f1, double time) {
    if (t >= time) return f1;
    return f0 * std::pow(f1 / f0, t / time);
}

// The cap of 19845 Hz keeps the tangent away from half the sample rate, where it grows without
// bound. Filter memory is untouched, so the cutoff may change every sample.
void Svf::Set(double cutoff, double q) {
    cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
    g_ = std::tan(kPi * cutoff / kRate);
    k_ = 1.0 / q;
}

// Computes all three outputs and advances the two integrators, so call just one of Low, Band or
// High per input sample.
void Svf::Tick(float x) {
    double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
    double a2 = g_ * a1;
    double a3 = g_ * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    lo_ = static_cast<float>(v2);
    bp_ = static_cast<float>(v1);
    hp_ = static_cast<float>(x - k_ * v1 - v2);
}

float Svf::Low(float x) {
    Tick(x);
    return lo_;
}
float Svf::Band(float x) {
    Tick(x);
    return bp_;
}
float Svf::High(float x) {
    Tick(x);
    return hp_;
}

void Reverb(Buffer& b, double roomSize, float wet) {
    const int combLen[4] = {1557, 1617, 1491, 1422};
    const int apLen[2] = {556, 441};
    std::vector<Buffer> comb(4), ap(2);
    for (int i = 0; i < 4; ++i) comb[i].assign(static_cast<size_t>(combLen[i]), 0.0f);
    for (int i = 0; i < 2; ++i) ap[i].assign(static_cast<size_t>(apLen[i]), 0.0f);
    size_t ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
    float damp[4] = {0, 0, 0, 0};
    // Feedback must stay below 1 for the tail to die away; a roomSize of 0.5 gives 0.84.
    const float fb = static_cast<float>(0.7 + 0.28 * roomSize);
    for (float& x : b) {
        float in = x * 0.25f, out = 0;
        for (int i = 0; i < 4; ++i) {
            float y = comb[i][ci[i]];
            // A one-pole low-pass inside the loop makes high tones fade sooner than low ones.
            damp[i] = y * 0.6f + damp[i] * 0.4f;
            comb[i][ci[i]] = in + damp[i] * fb;
            ci[i] = (ci[i] + 1) % comb[i].size();
            out += y;
        }
        for (int i = 0; i < 2; ++i) {
            float d = ap[i][ai[i]];
            float y = -out + d;
            ap[i][ai[i]] = out + d * 0.5f;
            ai[i] = (ai[i] + 1) % ap[i].size();
            out = y;
        }
        x = x * (1.0f - wet * 0.5f) + out * wet;
    }
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The modulation fades twice as fast as the loudness, so the strike is bright and the ring grows
// purer.
Buffer FmBell(double freq, double length, double ratio, double index, double tau) {
    Buffer b(Samples(length));
    double pc = 0, pm = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = Decay(t, 0.002, tau);
        double mod = std::sin(2 * kPi * pm) * index * std::exp(-t / (tau * 0.5));
        b[i] = static_cast<float>(std::sin(2 * kPi * pc + mod) * env);
        pc += freq / kRate;
        pm += freq * ratio / kRate;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
    FadeEdges(b, 0.0005, 0.01);
    return b;
}

Buffer Pluck(double freq, double length, double brightness, uint32_t seed) {
    Buffer b(Samples(length));
    // One trip round the ring is about one period: 440 Hz gives 100 samples. The minimum of 2
    // keeps two neighbours to average.
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / freq)));
    Buffer ring(period);
    Noise n(seed);
    Svf tone;
    tone.Set(1000 + 7000 * brightness, 0.7);
    for (auto& v : ring) v = tone.Low(n.Next());
    size_t idx = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        size_t next = (idx + 1) % period;
        float v = ring[idx];
        // Averaging neighbours dulls the tone a little on each pass, and 0.996 makes even the
        // lowest partials die out.
        ring[idx] = 0.5f * (v + ring[next]) * 0.996f;
        b[i] = v;
        idx = next;
    }
    FadeEdges(b, 0.0005, 0.02);
    return b;
}

}  // namespace synth
