#pragma once
// Building blocks of the sound generator: buffers, oscillators, envelopes,
// filters, a small reverb and note helpers. Everything is deterministic: the
// only randomness is a fixed-seed generator, so every run writes the same
// samples.
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// The time of sample `i`, in seconds.
inline double T(size_t i) { return static_cast<double>(i) / kRate; }

size_t Samples(double seconds);
Buffer Silence(double seconds);

// Adds `src` into `dst` starting at `at` seconds, growing `dst` as needed.
void Mix(Buffer& dst, const Buffer& src, double at, float gain = 1.0f);
// Adds `src` into a loop of fixed length: what runs past the end continues at
// the start, so a loop has no seam.
void MixWrapped(Buffer& loop, const Buffer& src, double at, float gain = 1.0f);
// Scales so that the loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
// Short linear fades at both ends so nothing starts or stops with a click.
void FadeEdges(Buffer& b, double in, double out);

// A fixed-seed xorshift generator for noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    float Next();  // uniform in [-1, 1)

private:
    uint32_t s_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// An oscillator whose frequency may change every sample.
class Osc {
public:
    explicit Osc(Wave w, double duty = 0.5) : w_(w), duty_(duty) {}
    float Next(double freq);

private:
    Wave w_;
    double duty_;
    double phase_ = 0;
};

// Envelopes, t in seconds.
double Decay(double t, double attack, double tau);  // rise in `attack`, then e^(-t/tau)
double Adsr(double t, double length, double a, double d, double s, double r);
double Lerp(double a, double b, double u);
// Exponential glide from f0 to f1 over `time` seconds, then holds f1.
double Glide(double t, double f0, double f1, double time);

// State-variable filter (topology-preserving form): low, band and high outputs.
class Svf {
public:
    void Set(double cutoff, double q);
    float Low(float x);
    float Band(float x);
    float High(float x);

private:
    void Tick(float x);
    double g_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
    float lo_ = 0, bp_ = 0, hp_ = 0;
};

// Schroeder reverb: four combs and two all-passes, mixed in at `wet`.
void Reverb(Buffer& b, double roomSize, float wet);

double Midi(double note);  // note number to Hz, 69 = A4

// A struck FM tone: bells, marimba, plucked keys.
Buffer FmBell(double freq, double length, double ratio, double index, double tau);
// A plucked string (Karplus-Strong).
Buffer Pluck(double freq, double length, double brightness, uint32_t seed);

}  // namespace synth
