// The three music loops: play, main menu and level list. Each is written
// into a loop buffer with wrap-around, so the last notes' tails ring into the
// start and the loop has no seam.
#include <cmath>
#include <vector>

#include "sounds.h"

namespace synth {

namespace {

// The pitch drops from 150 towards 45 while the level dies away, which gives a punch and then a
// low body. The oscillator is stepped sample by sample because the frequency moves under it.
Buffer Kick() {
    Buffer b(Samples(0.3));
    Osc o(Wave::Sine);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(o.Next(Glide(T(i), 150, 45, 0.08)) * Decay(T(i), 0.001, 0.12));
    return b;
}

// Filtered noise makes the rattle and a triangle wave the drum's note. The noise has the longer
// decay, 0.07 against 0.04, so it outlasts the note. Other tones and seeds turn the same drum into
// the menu's rim and the level list's clap.
Buffer Snare(double tone, uint32_t seed) {
    Buffer b(Samples(0.25));
    Osc o(Wave::Triangle);
    Noise n(seed);
    Svf f;
    f.Set(2200, 0.8);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        b[i] = static_cast<float>(f.Band(n.Next()) * 1.6 * Decay(t, 0.001, 0.07) +
                                  o.Next(tone) * 0.5 * Decay(t, 0.001, 0.04));
    }
    return b;
}

// The decay time follows the length, so one function gives both hats: 0.05 decays with 0.0125,
// closed and dry, while 0.16 decays with 0.04 and sounds open.
Buffer Hat(double length, uint32_t seed) {
    Buffer b(Samples(length));
    Noise n(seed);
    Svf f;
    f.Set(8000, 0.9);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(f.High(n.Next()) * Decay(T(i), 0.0005, length / 4));
    return b;
}

Buffer Bass(double note, double length) {
    // The extra 0.08 s leaves room for the 0.06 s release, so the note isn't cut off with a click.
    Buffer b(Samples(length + 0.08));
    Osc tri(Wave::Triangle), sub(Wave::Sine);
    Svf f;
    f.Set(900, 0.8);
    double fr = Midi(note);
    for (size_t i = 0; i < b.size(); ++i) {
        double env = Adsr(T(i), length, 0.005, 0.08, 0.7, 0.06);
        b[i] = f.Low(static_cast<float>((tri.Next(fr) * 0.7 + sub.Next(fr) * 0.5) * env));
    }
    return b;
}

Buffer Lead(double note, double length) {
    Buffer b(Samples(length + 0.1));
    Osc sq(Wave::Square, 0.3), lfo(Wave::Sine);
    Svf f;
    f.Set(2600, 0.8);
    double fr = Midi(note);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        // The vibrato fades in over the first 0.25 s, reaching a depth of 0.6%. At 0.125 s it is
        // only 0.3%, so short melody notes stay nearly straight and long ones start to sing.
        double vib = 1 + 0.006 * lfo.Next(5.5) * std::min(1.0, t / 0.25);
        b[i] = f.Low(static_cast<float>(sq.Next(fr * vib) * Adsr(t, length, 0.01, 0.1, 0.6, 0.08)));
    }
    return b;
}

// Needs at least one note, since the sum is divided by the number of notes to keep big and small
// chords equally loud. The sound runs 0.6 s past its length, so one chord melts into the next.
Buffer Pad(const std::vector<double>& notes, double length) {
    Buffer b(Samples(length + 0.6));
    // Oscillators 2k and 2k + 1 belong to note k, one tuned 0.3% low and the other 0.3% high. At
    // 440 Hz they drift apart by about 2.6 Hz, a slow shimmer.
    std::vector<Osc> oscs(notes.size() * 2, Osc(Wave::Saw));
    Svf f;
    f.Set(1100, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double env = Adsr(T(i), length, 0.35, 0.2, 0.8, 0.5);
        double s = 0;
        for (size_t k = 0; k < notes.size(); ++k) {
            double fr = Midi(notes[k]);
            s += oscs[2 * k].Next(fr * 0.997) + oscs[2 * k + 1].Next(fr * 1.003);
        }
        b[i] = f.Low(static_cast<float>(s * env / static_cast<double>(notes.size())));
    }
    return b;
}

Buffer Marimba(double note, double length) { return FmBell(Midi(note), length, 4.0, 1.4, 0.16); }

// The start counts from its own bar, not from the loop, and both times are in beats. With
// half-second beats, a note at beat 1.5 of bar index 2 starts at 4 + 0.75 = 4.75 s.
struct Note {
    double beat;
    double midi;
    double beats;
};

// Renders the loop twice through the reverb and keeps the second pass, whose
// start already carries the tail of the first.
Buffer LoopWithReverb(const Buffer& dry, double room, float wet) {
    Buffer twice = dry;
    twice.insert(twice.end(), dry.begin(), dry.end());
    Reverb(twice, room, wet);
    // The cut falls exactly at the length of the dry loop, so the result keeps that length and the
    // beat stays even across the repeat.
    return Buffer(twice.begin() + static_cast<long>(dry.size()), twice.end());
}

Buffer PlayMusic() {
    const double beat = 0.5;  // 120 beats a minute, 8 bars: 16 s
    Buffer loop = Silence(8 * 4 * beat);
    // Roots, chords and melody are read with the same bar index. A change in the number of bars
    // must reach all three tables, the buffer length and the bar loop together.
    const double roots[8] = {48, 45, 41, 43, 48, 45, 38, 43};
    const std::vector<std::vector<double>> chords = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62},
                                                     {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {55, 59, 62}};
    const std::vector<std::vector<Note>> melody = {
        {{0, 76, 0.5}, {0.5, 79, 0.5}, {1, 81, 0.5}, {1.5, 79, 0.5}, {2, 76, 1}, {3, 72, 0.5}, {3.5, 74, 0.5}},
        {{0, 76, 0.75}, {0.75, 74, 0.25}, {1, 72, 1}, {2, 69, 0.5}, {2.5, 72, 0.5}, {3, 74, 1}},
        {{0, 72, 0.5}, {0.5, 74, 0.5}, {1, 76, 0.5}, {1.5, 79, 0.5}, {2, 81, 1.5}, {3.5, 79, 0.5}},
        {{0, 79, 0.5}, {0.5, 76, 0.5}, {1, 74, 1}, {2, 71, 0.5}, {2.5, 74, 0.5}, {3, 79, 1}},
        {{0, 84, 0.5}, {0.5, 81, 0.5}, {1, 79, 0.5}, {1.5, 76, 0.5}, {2, 79, 1}, {3, 76, 0.5}, {3.5, 79, 0.5}},
        {{0, 81, 1}, {1, 79, 0.5}, {1.5, 76, 0.5}, {2, 72, 1}, {3, 76, 1}},
        {{0, 74, 0.5}, {0.5, 77, 0.5}, {1, 81, 1}, {2, 77, 0.5}, {2.5, 74, 0.5}, {3, 72, 1}},
        {{0, 74, 1.5}, {1.5, 71, 0.5}, {2, 67, 0.5}, {2.5, 71, 0.5}, {3, 74, 0.5}, {3.5, 71, 0.5}}};
    // Drum hits are the same each time, so they are rendered once here and mixed in repeatedly.
    const Buffer kick = Kick(), snare = Snare(190, 5), hat = Hat(0.05, 9), openHat = Hat(0.16, 13);
    for (int bar = 0; bar < 8; ++bar) {
        double t0 = bar * 4 * beat;
        double r = roots[bar];
        // Root, fifth and octave, twice a bar: a root of 48 plays 48, 55, 60.
        const Note bass[] = {{0, r, 0.8}, {1, r + 7, 0.5}, {1.5, r + 12, 0.4},
                             {2, r, 0.8}, {3, r + 7, 0.5}, {3.5, r + 12, 0.4}};
        for (const auto& n : bass) MixWrapped(loop, Bass(n.midi, n.beats * beat), t0 + n.beat * beat, 0.55f);
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (double c : chords[bar]) MixWrapped(loop, Marimba(c, 0.35), t0 + off * beat, 0.14f);
        for (const auto& n : melody[bar])
            MixWrapped(loop, Lead(n.midi, n.beats * beat * 0.9), t0 + n.beat * beat, 0.2f);
        for (double k : {0.0, 2.0}) MixWrapped(loop, kick, t0 + k * beat, 0.7f);
        // Bars 3 and 7, the ends of the two four-bar halves, get a softer extra kick as a small
        // fill.
        if (bar % 4 == 3) MixWrapped(loop, kick, t0 + 2.5 * beat, 0.5f);
        for (double s : {1.0, 3.0}) MixWrapped(loop, snare, t0 + s * beat, 0.35f);
        for (int h = 0; h < 8; ++h) MixWrapped(loop, h == 7 ? openHat : hat, t0 + h * 0.5 * beat, h % 2 ? 0.12f : 0.2f);
    }
    return LoopWithReverb(loop, 0.4, 0.18f);
}

Buffer MenuMusic() {
    const double beat = 60.0 / 90;  // 90 beats a minute, 6 bars: 16 s
    Buffer loop = Silence(6 * 4 * beat);
    const double roots[6] = {41, 38, 46, 36, 46, 36};
    const std::vector<std::vector<double>> chords = {{53, 57, 60}, {50, 53, 57}, {50, 53, 58},
                                                     {48, 52, 55}, {50, 53, 58}, {48, 52, 55}};
    const std::vector<std::vector<Note>> bells = {
        {{0, 81, 1}, {1.5, 79, 0.5}, {2, 77, 2}},   {{0, 74, 1}, {1, 77, 1}, {2, 81, 2}},
        {{0, 82, 1.5}, {1.5, 81, 0.5}, {2, 77, 2}}, {{0, 79, 3}},
        {{0, 77, 1}, {1, 79, 1}, {2, 82, 2}},       {{0, 84, 2}, {2, 79, 2}}};
    const Buffer shaker = Hat(0.06, 21), rim = Snare(420, 23);
    for (int bar = 0; bar < 6; ++bar) {
        double t0 = bar * 4 * beat;
        MixWrapped(loop, Pad(chords[bar], 4 * beat), t0, 0.22f);
        MixWrapped(loop, Bass(roots[bar], 1.8 * beat), t0, 0.5f);
        MixWrapped(loop, Bass(roots[bar] + 7, 1.8 * beat), t0 + 2 * beat, 0.4f);
        const auto& c = chords[bar];
        // Up the chord and back over an octave. 53, 57, 60 becomes 53, 57, 60, 65, 72, 65, 60, 57,
        // and the mix below lifts it all by another 12.
        const double arp[8] = {c[0], c[1], c[2], c[0] + 12, c[2] + 12, c[0] + 12, c[2], c[1]};
        for (int i = 0; i < 8; ++i) MixWrapped(loop, Marimba(arp[i] + 12, 0.4), t0 + i * 0.5 * beat, 0.16f);
        for (const auto& n : bells[bar])
            MixWrapped(loop, FmBell(Midi(n.midi), n.beats * beat + 0.6, 3.5, 0.9, 0.5), t0 + n.beat * beat, 0.2f);
        for (int h = 0; h < 8; ++h) MixWrapped(loop, shaker, t0 + h * 0.5 * beat, h % 2 ? 0.06f : 0.1f);
        for (double s : {1.0, 3.0}) MixWrapped(loop, rim, t0 + s * beat, 0.12f);
    }
    return LoopWithReverb(loop, 0.6, 0.28f);
}

Buffer LevelListMusic() {
    const double beat = 60.0 / 105;  // 105 beats a minute, 8 bars: about 18.3 s
    Buffer loop = Silence(8 * 4 * beat);
    const double roots[8] = {43, 40, 36, 38, 43, 40, 36, 38};
    const double walk[8][8] = {{67, 71, 74, 71, 79, 74, 71, 74}, {64, 67, 71, 67, 76, 71, 67, 71},
                               {64, 67, 72, 67, 76, 72, 67, 72}, {66, 69, 74, 69, 78, 74, 69, 72},
                               {79, 78, 76, 74, 71, 74, 79, 83}, {76, 74, 71, 67, 64, 67, 71, 76},
                               {72, 76, 79, 76, 72, 67, 64, 67}, {69, 72, 74, 78, 81, 78, 74, 72}};
    const Buffer clap = Snare(300, 31), hat = Hat(0.04, 37);
    // Each pluck takes the next seed, twelve a bar, so bar 1 starts at 512. Adding or removing a
    // note changes the seeds of all the plucks after it.
    uint32_t seed = 500;
    for (int bar = 0; bar < 8; ++bar) {
        double t0 = bar * 4 * beat;
        double r = roots[bar];
        for (const Note& n : {Note{0, r, 0.9}, Note{1, r + 7, 0.5}, Note{2, r + 12, 0.9}, Note{3, r + 7, 0.5}})
            MixWrapped(loop, Pluck(Midi(n.midi), n.beats * beat + 0.3, 0.35, seed++), t0 + n.beat * beat, 0.5f);
        for (int i = 0; i < 8; ++i)
            MixWrapped(loop, Pluck(Midi(walk[bar][i]), 0.6, 0.7, seed++), t0 + i * 0.5 * beat, i % 2 ? 0.22f : 0.3f);
        // Every second bar ends with a bell an octave above its first walking note. It lasts 1.2 s
        // but starts one beat before the bar line, so the last one wraps into the loop's start.
        if (bar % 2 == 1) MixWrapped(loop, FmBell(Midi(walk[bar][0] + 12), 1.2, 3.5, 0.8, 0.45), t0 + 3 * beat, 0.12f);
        for (double s : {1.0, 3.0}) MixWrapped(loop, clap, t0 + s * beat, 0.2f);
        for (int h = 0; h < 8; ++h) MixWrapped(loop, hat, t0 + h * 0.5 * beat, h % 2 ? 0.07f : 0.11f);
    }
    return LoopWithReverb(loop, 0.45, 0.2f);
}

}  // namespace

// Only the functions are stored; rendering waits until make is called. The true marks a loop,
// which keeps main from fading the edges and leaving a dip at the seam.
void AddMusic(std::vector<Sound>& out) {
    out.push_back({"music_play", PlayMusic, 0.6f, true});
    out.push_back({"music_menu", MenuMusic, 0.6f, true});
    out.push_back({"music_level_select", LevelListMusic, 0.6f, true});
}

}  // namespace synth
