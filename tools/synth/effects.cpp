// Gameplay and interface effects.
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace synth {

namespace {

// A tone whose frequency and amplitude follow functions of time.
Buffer Tone(double length, Wave w, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
            double duty = 0.5) {
    Buffer b(Samples(length));
    Osc o(w, duty);
    // The oscillator gets a fresh frequency for each sample and keeps its own phase, so glides and
    // wobbles come out smooth.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(o.Next(freq(T(i))) * amp(T(i)));
    return b;
}

// Noise through a moving band-pass (or low-pass when q is below 1).
Buffer NoiseBand(double length, uint32_t seed, const std::function<double(double)>& cutoff, double q,
                 const std::function<double(double)>& amp, bool lowpass = false) {
    Buffer b(Samples(length));
    Noise n(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        // Retuning for each sample keeps the filter's memory, so the band can sweep without
        // breaks. The flag alone picks the output: q only sets the sharpness, and a q of 0.7
        // without the flag still gives a band-pass.
        f.Set(cutoff(T(i)), q);
        float x = n.Next();
        b[i] = static_cast<float>((lowpass ? f.Low(x) : f.Band(x)) * amp(T(i)));
    }
    return b;
}

// A falling blip, 1100 to 650 Hz in 50 ms, gives the body, and 10 ms of noise at its start gives
// the click.
Buffer Button() {
    Buffer b = Tone(
        0.09, Wave::Sine, [](double t) { return Glide(t, 1100, 650, 0.05); },
        [](double t) { return Decay(t, 0.001, 0.025); });
    Mix(b,
        NoiseBand(
            0.01, 3, [](double) { return 4000.0; }, 1.5, [](double t) { return Decay(t, 0.0005, 0.002); }),
        0, 0.6f);
    return b;
}

// Two bells seven semitones apart, the second 50 ms later and softer. The empty buffer grows to
// 0.25 s as they are mixed in.
Buffer UiSelect() {
    Buffer b;
    Mix(b, FmBell(Midi(88), 0.2, 2.0, 1.2, 0.06), 0);
    Mix(b, FmBell(Midi(95), 0.2, 2.0, 1.2, 0.07), 0.05, 0.8f);
    return b;
}

// Five rising bells 60 ms apart under a faint shimmer whose band climbs from 6000 Hz.
Buffer Hint() {
    Buffer b;
    const double notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) Mix(b, FmBell(Midi(notes[i]), 0.5, 3.5, 1.6, 0.22), 0.06 * i, 0.7f);
    Mix(b,
        NoiseBand(
            0.7, 11, [](double t) { return 6000 + 3000 * t; }, 2.0,
            [](double t) { return 0.25 * Decay(t, 0.05, 0.2); }),
        0);
    // The last bell ends at 0.74 s. The padding to 0.85 s comes before the reverb, which can only
    // ring inside the buffer it is given.
    b.resize(Samples(0.85), 0.0f);
    Reverb(b, 0.5, 0.35f);
    return b;
}

// A bright brass-like note: a saw through a low-pass that opens and settles.
Buffer Brass(double freq, double length, double vibrato) {
    // The extra 0.15 s holds the 0.12 s release that follows length.
    Buffer b(Samples(length + 0.15));
    // The second saw runs 0.4% sharp, so the pair beats slowly against each other and sounds
    // fuller than one.
    Osc o(Wave::Saw), o2(Wave::Saw), lfo(Wave::Sine);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double env = Adsr(t, length, 0.02, 0.1, 0.75, 0.12);
        // The cutoff peaks near 4755 Hz at 40 ms, then settles towards 700 + 900 * 0.75 = 1375 Hz
        // while the note is held.
        f.Set(700 + 3200 * Decay(t, 0.04, 0.25) + 900 * env, 1.2);
        // Vibrato grows in over the first 0.3 s, so the attack of a note stays in tune.
        double fr = freq * (1 + vibrato * lfo.Next(6) * std::min(1.0, t / 0.3));
        b[i] = f.Low(0.5f * (o.Next(fr) + o2.Next(fr * 1.004))) * static_cast<float>(env);
    }
    return b;
}

// Three short notes climb at 0.11 s steps into a held chord at 0.33 s. The chord's top note is
// loudest, and a noise splash and a low thump land with it to mark the arrival. All the parts
// share that 0.33, so move them together.
Buffer WinFanfare() {
    Buffer b;
    Mix(b, Brass(Midi(67), 0.09, 0), 0.0);
    Mix(b, Brass(Midi(72), 0.09, 0), 0.11);
    Mix(b, Brass(Midi(76), 0.09, 0), 0.22);
    Mix(b, Brass(Midi(79), 0.75, 0.012), 0.33);
    Mix(b, Brass(Midi(76), 0.75, 0.012), 0.33, 0.6f);
    Mix(b, Brass(Midi(72), 0.75, 0.012), 0.33, 0.45f);
    Mix(b,
        NoiseBand(
            0.9, 5, [](double) { return 7000.0; }, 0.7, [](double t) { return 0.35 * Decay(t, 0.003, 0.3); }),
        0.33);
    Mix(b,
        Tone(
            0.4, Wave::Sine, [](double t) { return Glide(t, 140, 60, 0.15); },
            [](double t) { return Decay(t, 0.002, 0.12); }),
        0.33, 0.8f);
    b.resize(Samples(1.4), 0.0f);
    Reverb(b, 0.6, 0.3f);
    return b;
}

// A rising whoosh swells and fades as half a sine, loudest at 0.14 s and silent from 0.28 s. The
// pop and its click enter at 0.24 s, while the whoosh is dying, so the sweep seems to end in them.
Buffer PopUp() {
    Buffer b = NoiseBand(
        0.3, 17, [](double t) { return Glide(t, 400, 3200, 0.25); }, 2.5,
        [](double t) { return std::sin(kPi * std::min(1.0, t / 0.28)) * 0.9; });
    Mix(b,
        Tone(
            0.09, Wave::Sine, [](double t) { return Glide(t, 500, 1300, 0.04); },
            [](double t) { return Decay(t, 0.001, 0.03); }),
        0.24);
    Mix(b,
        NoiseBand(
            0.02, 19, [](double) { return 3000.0; }, 1.0, [](double t) { return Decay(t, 0.0005, 0.004); }),
        0.24, 0.6f);
    b.resize(Samples(0.45), 0.0f);
    return b;
}

// A clipped three-note chord, then at 0.16 s a longer one with the octave added on top, followed
// by a scatter of sparkles.
Buffer TaDa() {
    Buffer b;
    const double chord[] = {72, 76, 79};
    for (double n : chord) Mix(b, Brass(Midi(n), 0.08, 0), 0, 0.5f);
    for (double n : {72.0, 76.0, 79.0, 84.0}) Mix(b, Brass(Midi(n), 0.55, 0.01), 0.16, 0.45f);
    Noise pick(23);
    for (int i = 0; i < 40; ++i) {
        // Multiplying two random values from 0 to 1 crowds the grains towards the start: they fall
        // between 0.2 and 1.0 s, but on average at 0.4 s.
        double at = 0.2 + 0.8 * (pick.Next() * 0.5 + 0.5) * (pick.Next() * 0.5 + 0.5);
        double fr = 3000 + 4000 * (pick.Next() * 0.5 + 0.5);
        // Each grain has its own seed, so no two share the same noise. Gain falls with time, from
        // 0.35 at 0.2 s to 0.07 at 1.0 s.
        Mix(b,
            NoiseBand(
                0.015, 100 + i, [fr](double) { return fr; }, 3.0, [](double t) { return Decay(t, 0.0005, 0.003); }),
            at, 0.35f * static_cast<float>(1.0 - (at - 0.2)));
    }
    b.resize(Samples(1.1), 0.0f);
    Reverb(b, 0.55, 0.3f);
    return b;
}

// "Wah" notes of a sad trombone: a saw with a vowel-like filter sweep.
Buffer Wah(double freq, double length, double vibrato) {
    Buffer b(Samples(length + 0.1));
    Osc o(Wave::Saw), lfo(Wave::Sine);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double env = Adsr(t, length, 0.03, 0.05, 0.85, 0.1);
        // Opens and closes the filter once per note: the cutoff goes from 350 to 1650 Hz at the
        // middle and back. Past length the value is held at the closed end, so the release stays
        // muffled.
        double open = std::sin(kPi * std::min(1.0, t / length));
        f.Set(350 + 1300 * open, 2.5);
        double fr = freq * (1 + vibrato * lfo.Next(5) * std::min(1.0, t / 0.2));
        b[i] = f.Low(o.Next(fr)) * static_cast<float>(env);
    }
    return b;
}

// Four notes step down by semitones at 0.3 s intervals; only the last is long and has vibrato. It
// ends at exactly 1.6 s, release included, which is the final length.
Buffer SadTrombone() {
    Buffer b;
    Mix(b, Wah(Midi(62), 0.26, 0.0), 0.0);
    Mix(b, Wah(Midi(61), 0.26, 0.0), 0.3);
    Mix(b, Wah(Midi(60), 0.26, 0.0), 0.6);
    Mix(b, Wah(Midi(59), 0.6, 0.035), 0.9);
    b.resize(Samples(1.6), 0.0f);
    Reverb(b, 0.4, 0.2f);
    return b;
}

Buffer Whistle(double length, uint32_t seed) {
    Buffer b(Samples(length));
    // The square wave serves as a switch, not as a sound: 32 times a second it flips the pitch
    // between about 2760 and 3040 Hz, like the pea in a whistle.
    Osc o(Wave::Sine), trill(Wave::Square);
    Noise n(seed);
    Svf air;
    air.Set(2900, 4);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        // The release is taken out of length rather than added, so the note fades to nothing just
        // as the buffer ends.
        double env = Adsr(t, length - 0.04, 0.01, 0.02, 0.9, 0.04);
        double fr = 2900 + 140 * trill.Next(32);
        b[i] = static_cast<float>((o.Next(fr) * 0.7 + air.Band(n.Next()) * 1.2) * env);
    }
    return b;
}

// A short blast and a long one. The second ends at 0.72 s, leaving a little room for the reverb.
Buffer TeacherWhistle() {
    Buffer b;
    Mix(b, Whistle(0.14, 29), 0);
    Mix(b, Whistle(0.5, 31), 0.22);
    b.resize(Samples(0.8), 0.0f);
    Reverb(b, 0.3, 0.15f);
    return b;
}

// The bell's ratio of 1.41 is not a whole number, so its partials do not line up with the pitch
// and it sounds like a knock rather than a note.
Buffer Bonk() {
    Buffer b = Tone(
        0.3, Wave::Sine, [](double t) { return Glide(t, 420, 140, 0.2); },
        [](double t) { return Decay(t, 0.001, 0.08); });
    Mix(b, FmBell(520, 0.15, 1.41, 3.0, 0.04), 0, 0.6f);
    return b;
}

Buffer FatherCatch() {
    VoiceStyle gruff{0.95, 0.015, 41};
    Buffer b = Voice(
        {{0, 'h', 150, 0.7, 0.5}, {0.06, 'e', 150, 1.0, 0.1}, {0.22, 'e', 125, 1.0, 0.08}, {0.32, 'i', 110, 0.0, 0.05}},
        gruff);
    // The knock enters at 0.38 s, after the last voice row at 0.32 s, so the shout comes first and
    // the blow answers it.
    Mix(b, Bonk(), 0.38, 0.8f);
    b.resize(Samples(1.0), 0.0f);
    return b;
}

// The seed goes into the voice style, which lets SecurityCatch ask for two barks with different
// seeds.
Buffer Bark(uint32_t seed) {
    VoiceStyle dog{0.85, 0.03, seed};
    return Voice(
        {{0, 'a', 520, 0.0, 0.6}, {0.015, 'a', 560, 1.0, 0.5}, {0.06, 'o', 420, 0.9, 0.4}, {0.13, 'u', 300, 0.0, 0.3}},
        dog);
}

// Two barks 0.22 s apart, then from 0.5 s an alarm tone rising from 650 to 1150 Hz. The alarm's
// release ends with its 0.55 s buffer, at 1.05 s.
Buffer SecurityCatch() {
    Buffer b;
    Mix(b, Bark(43), 0);
    Mix(b, Bark(47), 0.22);
    Mix(b,
        Tone(
            0.55, Wave::Square, [](double t) { return Glide(t, 650, 1150, 0.45); },
            [](double t) { return 0.35 * Adsr(t, 0.45, 0.02, 0.05, 0.9, 0.1); }, 0.4),
        0.5);
    b.resize(Samples(1.2), 0.0f);
    Reverb(b, 0.35, 0.15f);
    return b;
}

// The only sound here that uses the low-pass form of NoiseBand: the rumble darkens from 3500 to
// 150 Hz, over a sine that sinks to 32 Hz.
Buffer Bomb() {
    Buffer b = NoiseBand(
        1.4, 53, [](double t) { return Glide(t, 3500, 150, 0.6); }, 0.6, [](double t) { return Decay(t, 0.004, 0.35); },
        true);
    Mix(b,
        Tone(
            1.4, Wave::Sine, [](double t) { return Glide(t, 90, 32, 0.5); },
            [](double t) { return Decay(t, 0.003, 0.4); }),
        0, 1.2f);
    Noise crack(59);
    for (int i = 0; i < 25; ++i) {
        // Crackles are spread evenly between 0.05 and 0.65 s, and the later ones are quieter.
        double at = 0.05 + 0.6 * (crack.Next() * 0.5 + 0.5);
        Mix(b,
            NoiseBand(
                0.02, 200 + i, [](double) { return 2500.0; }, 1.2, [](double t) { return Decay(t, 0.0005, 0.005); }),
            at, 0.3f * static_cast<float>(1.0 - at));
    }
    // Squashes the sum smoothly into -1 to 1, adding the grit of an overloaded blast. It has to
    // follow all the mixing, since it acts on the total level.
    for (float& v : b) v = static_cast<float>(std::tanh(v * 1.6));
    b.resize(Samples(1.4), 0.0f);
    // The decays are still faintly audible at 1.4 s, so the long fade brings the end down to
    // silence.
    FadeEdges(b, 0.001, 0.2);
    return b;
}

// A short falling buzz that opens both of the pain cries below, so a change here alters both.
Buffer Zap() {
    return Tone(
        0.07, Wave::Square, [](double t) { return Glide(t, 2200, 500, 0.06); },
        [](double t) { return 0.5 * Decay(t, 0.001, 0.025); });
}

// The voice starts 40 ms after the zap, so the cry follows the shock.
Buffer OuchOw() {
    Buffer b = Zap();
    Mix(b,
        Voice({{0, 'a', 470, 0.0, 0.2},
               {0.03, 'a', 480, 1.0, 0.08},
               {0.16, 'o', 420, 1.0, 0.05},
               {0.34, 'u', 300, 0.0, 0.05}},
              {1.25, 0.02, 61}),
        0.04);
    b.resize(Samples(0.5), 0.0f);
    return b;
}

// A higher, quicker cry than OuchOw, with the pitch values jumping up to 780 before they fall.
Buffer OuchYipe() {
    Buffer b = Zap();
    Mix(b,
        Voice({{0, 'i', 600, 0.0, 0.2},
               {0.02, 'i', 640, 1.0, 0.05},
               {0.1, 'i', 780, 1.0, 0.05},
               {0.2, 'e', 620, 0.9, 0.05},
               {0.32, 'e', 480, 0.0, 0.05}},
              {1.3, 0.03, 67}),
        0.03);
    // A springy wobble under the voice: the pitch swings 22 times a second between 225 and 375 Hz.
    Mix(b,
        Tone(
            0.25, Wave::Triangle, [](double t) { return 300 * (1 + 0.25 * std::sin(2 * kPi * 22 * t)); },
            [](double t) { return 0.3 * Decay(t, 0.003, 0.08); }),
        0.0);
    b.resize(Samples(0.45), 0.0f);
    return b;
}

// The arm starts to stretch: a rubbery wobble rising in pitch.
Buffer Stretch() {
    Buffer b(Samples(0.42));
    Osc o(Wave::Triangle), wob(Wave::Sine);
    Svf f;
    f.Set(1800, 0.9);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        // The wobble shrinks from 12% to nothing over the length of the buffer, as if the rubber
        // were drawn tight.
        double depth = 0.12 * (1 - t / 0.42);
        double fr = Glide(t, 170, 430, 0.38) * (1 + depth * wob.Next(17));
        b[i] = f.Low(o.Next(fr)) * static_cast<float>(Adsr(t, 0.32, 0.02, 0.05, 0.8, 0.09));
    }
    return b;
}

// Over-stretched: a creaking rubber band under tension.
Buffer Creak() {
    Buffer b(Samples(0.62));
    Osc o(Wave::Saw), tense(Wave::Sine);
    Noise n(71);
    Svf body;
    body.Set(950, 3);
    double hold = 1;
    size_t next = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        // Runs at the first sample too, so hold is drawn before it is used. Each grain lasts
        // between 1/32 and 1/22 s at a level from 0.35 to 1, and this unevenness is what makes it
        // creak. Level and spacing come from one generator, so their order shapes the result.
        if (i >= next) {  // the creak: irregular grains of friction
            hold = 0.35 + 0.65 * (n.Next() * 0.5 + 0.5);
            next = i + static_cast<size_t>(kRate / (22 + 10 * (n.Next() * 0.5 + 0.5)));
        }
        double env = Adsr(t, 0.5, 0.03, 0.1, 0.85, 0.1);
        // The saw passes through a fixed resonance at 950 Hz, so the body keeps its colour while
        // the pitch climbs; the thin sine added next carries the strain.
        float creak = body.Band(o.Next(Glide(t, 85, 150, 0.55))) * static_cast<float>(hold * 2.2);
        float strain = tense.Next(Glide(t, 620, 1050, 0.55)) * 0.12f;
        b[i] = (creak + strain) * static_cast<float>(env);
    }
    return b;
}

// A hand closing on a node: a snappy slap and a little pop.
Buffer Grab() {
    // The slap is noise around 1600 Hz, the thump a low sine starting with it, and the pop a
    // rising blip 15 ms later.
    Buffer b = NoiseBand(
        0.06, 73, [](double) { return 1600.0; }, 1.3, [](double t) { return Decay(t, 0.0008, 0.018); });
    Mix(b,
        Tone(
            0.12, Wave::Sine, [](double t) { return Glide(t, 200, 90, 0.06); },
            [](double t) { return Decay(t, 0.001, 0.04); }),
        0, 0.9f);
    Mix(b,
        Tone(
            0.08, Wave::Sine, [](double t) { return Glide(t, 800, 1200, 0.03); },
            [](double t) { return 0.35 * Decay(t, 0.001, 0.02); }),
        0.015);
    b.resize(Samples(0.22), 0.0f);
    return b;
}

// Falling: a slide whistle down.
Buffer Fall() {
    Buffer b(Samples(1.05));
    Osc o(Wave::Sine), lfo(Wave::Sine);
    Noise n(79);
    Svf air;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double fr = Glide(t, 1500, 260, 0.95) * (1 + 0.01 * lfo.Next(6));
        // The noise band follows the tone's own pitch, vibrato included, so the breath sounds like
        // part of the whistle.
        air.Set(fr, 6);
        double env = Adsr(t, 0.9, 0.03, 0.1, 0.85, 0.12);
        b[i] = static_cast<float>((o.Next(fr) * 0.8 + air.Band(n.Next()) * 0.6) * env);
    }
    return b;
}

// Two square tones five semitones apart, the second entering at 0.07 s, just before the first
// ends, so no gap is heard.
Buffer Coin() {
    Buffer b = Tone(
        0.08, Wave::Square, [](double) { return Midi(83); }, [](double t) { return Decay(t, 0.001, 0.2); }, 0.25);
    Mix(b,
        Tone(
            0.35, Wave::Square, [](double) { return Midi(88); }, [](double t) { return Decay(t, 0.001, 0.1); }, 0.25),
        0.07);
    Svf f;
    f.Set(6000, 0.7);
    // Filters the finished mix in one pass, so the filter's memory runs on across both notes and
    // softens the harsh upper harmonics of the squares.
    for (float& v : b) v = f.Low(v);
    b.resize(Samples(0.42), 0.0f);
    return b;
}

// Two clacks 85 ms apart, each a metallic ring, a tick of noise and a low knock. The second ring
// is lower, 1500 against 2100 Hz, so the pair sounds like a lever going over and settling.
Buffer Switch() {
    Buffer b;
    for (int i = 0; i < 2; ++i) {
        double at = 0.085 * i;
        Mix(b, FmBell(i == 0 ? 2100 : 1500, 0.05, 2.3, 4.0, 0.012), at, 0.8f);
        Mix(b,
            NoiseBand(
                0.015, 83 + i, [](double) { return 5000.0; }, 1.0, [](double t) { return Decay(t, 0.0003, 0.002); }),
            at, 0.5f);
        Mix(b,
            Tone(
                0.05, Wave::Sine, [](double t) { return Glide(t, 160, 90, 0.03); },
                [](double t) { return Decay(t, 0.001, 0.015); }),
            at, 0.5f);
    }
    b.resize(Samples(0.28), 0.0f);
    return b;
}

}  // namespace

// Hands over the generator functions themselves, so no sound is rendered here. Bonk, Zap and the
// helpers that take arguments have no row, as they serve only as parts of other sounds.
void AddEffects(std::vector<Sound>& out) {
    out.push_back({"sfx_button", Button, 0.5f});
    out.push_back({"sfx_ui_select", UiSelect, 0.5f});
    out.push_back({"sfx_hint", Hint, 0.7f});
    out.push_back({"sfx_win", WinFanfare, 0.85f});
    out.push_back({"sfx_win_pop_up", PopUp, 0.7f});
    out.push_back({"sfx_win_sound", TaDa, 0.85f});
    out.push_back({"sfx_fail_sound", SadTrombone, 0.8f});
    out.push_back({"sfx_Trap_lvl2", TeacherWhistle, 0.7f});
    out.push_back({"sfx_bomb", Bomb, 0.95f});
    out.push_back({"sfx_dau_khi_cham_gai_1", OuchOw, 0.85f});
    out.push_back({"sfx_dau_khi_cham_gai_2", OuchYipe, 0.85f});
    out.push_back({"sfx_tay_co_gian", Stretch, 0.6f});
    out.push_back({"sfx_keo_tay_dau_2", Creak, 0.6f});
    out.push_back({"sfx_nam_vao_o_tron_hinh_ban_tay", Grab, 0.75f});
    out.push_back({"sfx_roi_xuong_dich", Fall, 0.65f});
    out.push_back({"sfx_eat_item", Coin, 0.55f});
    out.push_back({"sfx_cong_tac", Switch, 0.65f});
    out.push_back({"sfx_lose_lvl8", FatherCatch, 0.85f});
    out.push_back({"sfx_lose_lvl9", SecurityCatch, 0.85f});
}

}  // namespace synth
