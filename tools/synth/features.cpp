// The win and lose stings of the feature levels (35 to 42): the character's
// cheer or groan with the answer of the level's own character or prop: the
// girl's "yay", the mouse's squeaks, the camel's hum and laugh, the kitten's
// meow, the rabbit's hops, the trapdoor's creak, the officer's whistle.
#include <algorithm>
#include <cmath>
#include <string>

#include "sounds.h"
#include "voice.h"

namespace synth {

namespace {

// A sine sweep from f0 to f1 with a quick attack and a decay.
Buffer Chirp(double length, double f0, double f1, double tau) {
    Buffer b(Samples(length));
    Osc o(Wave::Sine);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(o.Next(Glide(T(i), f0, f1, length * 0.8)) * Decay(T(i), 0.004, tau));
    return b;
}

// A dull thump: something soft landing.
Buffer Thud() {
    Buffer b = Chirp(0.3, 160, 55, 0.07);
    Noise n(907);
    Svf f;
    f.Set(500, 0.9);
    for (size_t i = 0; i < Samples(0.06) && i < b.size(); ++i)
        b[i] += f.Low(n.Next()) * static_cast<float>(0.6 * Decay(T(i), 0.001, 0.015));
    return b;
}

// A pea whistle: a bright tone warbling as the pea spins.
Buffer OfficerWhistle(double length, uint32_t seed) {
    Buffer b(Samples(length));
    Osc o(Wave::Sine), trill(Wave::Square);
    Noise n(seed);
    Svf air;
    air.Set(3000, 4);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double f = 2900 * (1 + 0.035 * trill.Next(28));
        double env = Adsr(t, length, 0.01, 0.03, 0.9, 0.04);
        b[i] = static_cast<float>((o.Next(f) * 0.8 + air.Band(n.Next()) * 0.25) * env);
    }
    return b;
}

// A wooden creak: a rough tone sliding up.
Buffer Creak(double length) {
    Buffer b(Samples(length));
    Osc o(Wave::Saw);
    Svf body;
    body.Set(700, 4);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        double grain = 0.6 + 0.4 * std::sin(t * 2 * 3.14159265 * 31);
        b[i] = body.Band(o.Next(Glide(t, 70, 130, length))) *
               static_cast<float>(grain * Adsr(t, length, 0.02, 0.05, 0.8, 0.08));
    }
    return b;
}

Buffer Say(const std::vector<VoiceKey>& keys, double formants, uint32_t seed) {
    return Voice(keys, {formants, 0.02, seed});
}

// The climber's own short cheer and groan, in the small cartoon voice.
Buffer Cheer(uint32_t seed) {
    return Say({{0, 'i', 400, 0}, {0.03, 'i', 420, 1}, {0.12, 'e', 500, 1}, {0.33, 'e', 460, 0.9}, {0.42, 'i', 420, 0}},
               1.2, seed);
}
Buffer Groan(uint32_t seed) {
    return Say({{0, 'a', 360, 0}, {0.05, 'a', 370, 1}, {0.32, 'o', 280, 1}, {0.55, 'u', 220, 0.6}, {0.62, 'u', 210, 0}},
               1.2, seed);
}

Buffer Finish(Buffer b, double tail = 0.25) {
    b.resize(b.size() + Samples(tail), 0.0f);
    Reverb(b, 0.3, 0.12f);
    return b;
}

// ---- Level by level ------------------------------------------------------------

Buffer FlowerWin() {  // the bud opens: a rising run of plucks
    Buffer b = Cheer(351);
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) Mix(b, Pluck(Midi(notes[i]), 0.5, 0.7, 360 + i), 0.35 + 0.07 * i, 0.5f);
    return Finish(b);
}
Buffer FlowerLose() {  // it wilts: the run falls and goes flat
    Buffer b = Groan(352);
    const double notes[] = {79, 76, 72, 67};
    for (int i = 0; i < 4; ++i) Mix(b, Pluck(Midi(notes[i]) * 0.985, 0.5, 0.4, 370 + i), 0.1 + 0.12 * i, 0.45f);
    return Finish(b);
}
Buffer GirlWin() {  // her "yay!" answers his
    Buffer b = Cheer(361);
    Mix(b,
        Say({{0, 'i', 620, 0}, {0.03, 'i', 650, 1}, {0.14, 'e', 760, 1}, {0.4, 'e', 700, 0.9}, {0.5, 'i', 660, 0}},
            1.45, 362),
        0.3, 0.9f);
    return Finish(b);
}
Buffer GirlLose() {  // her sob
    Buffer b = Groan(363);
    Mix(b,
        Say({{0, 'u', 560, 0},
             {0.04, 'u', 580, 1},
             {0.14, 'u', 520, 0.2},
             {0.2, 'u', 560, 1},
             {0.34, 'u', 500, 0.2},
             {0.4, 'o', 540, 1},
             {0.7, 'o', 420, 0}},
            1.45, 364),
        0.35, 0.8f);
    return Finish(b);
}
Buffer MouseWin() {  // the mouse comes out squeaking
    Buffer b = Cheer(371);
    for (int i = 0; i < 3; ++i) Mix(b, Chirp(0.09, 2600, 3600, 0.05), 0.4 + 0.13 * i, 0.5f);
    return Finish(b);
}
Buffer MouseLose() { return Finish(Groan(372)); }
Buffer CamelWin() {  // a contented hum
    Buffer b = Cheer(381);
    Mix(b,
        Say({{0, 'n', 110, 0}, {0.05, 'n', 115, 1}, {0.4, 'o', 125, 1}, {0.7, 'u', 105, 0.8}, {0.8, 'u', 100, 0}}, 0.8,
            382),
        0.25, 0.9f);
    return Finish(b);
}
Buffer CamelLose() {  // a throaty laugh
    Buffer b = Groan(383);
    std::vector<VoiceKey> laugh;
    for (int i = 0; i < 4; ++i) {
        double t = 0.13 * i;
        laugh.push_back({t, 'h', 150.0 - 8 * i, 0.5, 0.6});
        laugh.push_back({t + 0.03, 'a', 150.0 - 8 * i, 1});
        laugh.push_back({t + 0.1, 'a', 140.0 - 8 * i, 0});
    }
    Mix(b, Say(laugh, 0.8, 384), 0.3, 0.9f);
    return Finish(b);
}
Buffer KittenWin() {  // a happy meow after the jump
    Buffer b = Cheer(391);
    Mix(b,
        Say({{0, 'i', 700, 0}, {0.03, 'i', 760, 1}, {0.16, 'a', 880, 1}, {0.34, 'o', 640, 0.8}, {0.42, 'u', 600, 0}},
            1.5, 392),
        0.3, 0.8f);
    return Finish(b);
}
Buffer KittenLose() {  // a bump, then a grumbling "mrrow"
    Buffer b = Groan(393);
    Mix(b, Thud(), 0.05, 0.8f);
    Mix(b,
        Say({{0, 'n', 420, 0}, {0.04, 'n', 430, 0.8}, {0.12, 'a', 500, 1}, {0.4, 'o', 360, 0.7}, {0.5, 'u', 330, 0}},
            1.4, 394),
        0.3, 0.8f);
    return Finish(b);
}
Buffer RabbitWin() {  // boing, boing: hops of joy
    Buffer b = Cheer(401);
    for (int i = 0; i < 3; ++i) Mix(b, Chirp(0.18, 300, 900, 0.09), 0.3 + 0.2 * i, 0.55f);
    return Finish(b);
}
Buffer RabbitLose() {  // little sniffs
    Buffer b = Groan(402);
    for (int i = 0; i < 3; ++i)
        Mix(b, Say({{0, 'h', 600, 0.5, 1.0}, {0.05, 'i', 640, 0.5, 0.6}, {0.1, 'h', 600, 0, 0.3}}, 1.5, 403 + i),
            0.35 + 0.18 * i, 0.6f);
    return Finish(b);
}
Buffer TrapdoorWin() {  // the landing in the cellar, a cheer from below
    Buffer b = Thud();
    Mix(b, Cheer(411), 0.15, 0.9f);
    Reverb(b, 0.6, 0.25f);
    return Finish(b);
}
Buffer TrapdoorLose() {  // the lid creaks under him
    Buffer b = Thud();
    Mix(b, Creak(0.4), 0.05, 0.6f);
    Mix(b, Groan(412), 0.25, 0.9f);
    return Finish(b);
}
Buffer ThiefWin() {  // the officer's short blast: caught
    Buffer b = OfficerWhistle(0.16, 421);
    Mix(b, Cheer(422), 0.25, 0.9f);
    return Finish(b);
}
Buffer ThiefLose() {  // long blasts after the vanishing thief
    Buffer b = OfficerWhistle(0.22, 423);
    Mix(b, OfficerWhistle(0.55, 424), 0.32);
    Mix(b, Groan(425), 0.5, 0.8f);
    return Finish(b);
}

}  // namespace

void AddFeatureStings(std::vector<Sound>& out) {
    const Sound stings[] = {
        {"sfx_win_lvl35", FlowerWin, 0.8f},   {"sfx_lose_lvl35", FlowerLose, 0.8f},
        {"sfx_win_lvl36", GirlWin, 0.8f},     {"sfx_lose_lvl36", GirlLose, 0.8f},
        {"sfx_win_lvl37", MouseWin, 0.8f},    {"sfx_lose_lvl37", MouseLose, 0.8f},
        {"sfx_win_lvl38", CamelWin, 0.8f},    {"sfx_lose_lvl38", CamelLose, 0.8f},
        {"sfx_win_lvl39", KittenWin, 0.8f},   {"sfx_lose_lvl39", KittenLose, 0.8f},
        {"sfx_win_lvl40", RabbitWin, 0.8f},   {"sfx_lose_lvl40", RabbitLose, 0.8f},
        {"sfx_win_lvl41", TrapdoorWin, 0.8f}, {"sfx_lose_lvl41", TrapdoorLose, 0.8f},
        {"sfx_win_lvl42", ThiefWin, 0.8f},    {"sfx_lose_lvl42", ThiefLose, 0.8f},
    };
    // These levels' own stings take the place of the generic ones.
    for (const Sound& s : stings) {
        out.erase(std::remove_if(out.begin(), out.end(), [&](const Sound& o) { return o.name == s.name; }), out.end());
        out.push_back(s);
    }
}

}  // namespace synth
