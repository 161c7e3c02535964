// Cheers and groans of the character: the win voice at the goal, the
// per-level win and lose stings and the clips of the win and lose lists.
#include <string>

#include "sounds.h"
#include "voice.h"

namespace synth {

namespace {

using Keys = std::vector<VoiceKey>;

// Scales every pitch of a line, so one line gives several voices.
Keys Pitched(Keys keys, double factor) {
    // The by-value parameter is a private copy, so the shared key tables keep their written
    // pitches for the next caller.
    for (auto& k : keys) k.pitch *= factor;
    return keys;
}

const Keys kYay = {
    {0, 'i', 380, 0}, {0.03, 'i', 400, 1}, {0.12, 'e', 470, 1}, {0.35, 'e', 440, 0.9}, {0.45, 'i', 400, 0}};
const Keys kWooHoo = {{0, 'u', 330, 0},           {0.03, 'u', 340, 1}, {0.16, 'o', 420, 1}, {0.22, 'o', 400, 0},
                      {0.26, 'h', 420, 0.6, 0.6}, {0.3, 'u', 430, 1},  {0.48, 'o', 540, 1}, {0.62, 'o', 500, 0}};
// The closing s has amp 0 and hiss 0.8: the voice is off and only the high noise sounds, fading
// out by 0.42 s.
const Keys kYes = {{0, 'i', 420, 0},      {0.02, 'i', 430, 1},         {0.1, 'e', 500, 1},
                   {0.26, 'e', 440, 0.2}, {0.28, 'h', 440, 0, 0, 0.8}, {0.42, 'h', 440, 0, 0, 0}};
const Keys kHooray = {{0, 'h', 350, 0.7, 0.5}, {0.05, 'u', 360, 1},   {0.17, 'u', 380, 1}, {0.2, 'e', 420, 0.9},
                      {0.26, 'e', 480, 1},     {0.55, 'i', 460, 0.9}, {0.65, 'i', 430, 0}};
// The p is the dip to amp 0 at 0.12 s, followed by a full-breath 'h' key at 0.15 s as its puff of
// air.
const Keys kYippee = {{0, 'i', 450, 0},           {0.02, 'i', 470, 1}, {0.1, 'i', 480, 1}, {0.12, 'i', 480, 0},
                      {0.15, 'h', 520, 0.6, 1.0}, {0.17, 'i', 560, 1}, {0.4, 'i', 640, 1}, {0.5, 'i', 600, 0}};
const Keys kHaHa = {{0, 'h', 400, 0.6, 0.6},    {0.03, 'a', 420, 1}, {0.12, 'a', 400, 0},
                    {0.16, 'h', 440, 0.6, 0.6}, {0.19, 'a', 460, 1}, {0.3, 'a', 430, 0},
                    {0.34, 'h', 480, 0.6, 0.6}, {0.37, 'a', 500, 1}, {0.52, 'a', 460, 0}};

const Keys kOhNo = {{0, 'o', 330, 0},     {0.04, 'o', 340, 1}, {0.2, 'o', 300, 0.9}, {0.24, 'n', 290, 0.5},
                    {0.3, 'n', 290, 0.6}, {0.34, 'o', 300, 1}, {0.7, 'o', 200, 0.8}, {0.8, 'u', 190, 0}};
const Keys kAww = {
    {0, 'a', 360, 0}, {0.05, 'a', 370, 1}, {0.35, 'o', 280, 1}, {0.6, 'u', 220, 0.6}, {0.7, 'u', 210, 0}};
const Keys kUhOh = {{0, 'a', 420, 0},    {0.03, 'a', 430, 1},   {0.14, 'a', 420, 0}, {0.2, 'o', 330, 0},
                    {0.23, 'o', 330, 1}, {0.45, 'o', 300, 0.8}, {0.52, 'u', 290, 0}};
const Keys kWhoa = {
    {0, 'u', 300, 0}, {0.04, 'u', 320, 1}, {0.14, 'o', 360, 1}, {0.4, 'a', 300, 1}, {0.55, 'a', 260, 0}};
const Keys kNooo = {
    {0, 'n', 380, 0.4}, {0.06, 'n', 380, 0.6}, {0.1, 'o', 400, 1}, {0.6, 'o', 300, 1}, {0.85, 'u', 240, 0}};
const Keys kOops = {{0, 'u', 400, 0},         {0.02, 'u', 420, 1},         {0.14, 'u', 380, 1},
                    {0.16, 'h', 380, 0, 0.3}, {0.19, 'h', 380, 0, 0, 0.8}, {0.3, 'h', 380, 0, 0, 0}};

// Order matters here and in the lose list: AddVoices picks by position, and its per-level loop
// takes the index modulo 6, so both lists must keep at least six entries.
const Keys* const kWinLines[] = {&kYay, &kWooHoo, &kYes, &kHooray, &kYippee, &kHaHa};
const Keys* const kLoseLines[] = {&kOhNo, &kAww, &kUhOh, &kWhoa, &kNooo, &kOops};

// Nothing is rendered until the returned function is called. It holds the keys by reference, so
// they must outlive it; the namespace-level tables do, a temporary would not.
std::function<Buffer()> Line(const Keys& keys, double pitch, uint32_t seed) {
    return [&keys, pitch, seed] {
        Buffer b = Voice(Pitched(keys, pitch), {1.2, 0.02, seed});
        b.resize(b.size() + Samples(0.25), 0.0f);  // room for the reverb tail
        Reverb(b, 0.3, 0.12f);
        return b;
    };
}

}  // namespace

void AddVoices(std::vector<Sound>& out) {
    out.push_back({"sfx_khi_win_1", Line(kYay, 1.05, 101), 0.85f});
    out.push_back({"sfx_khi_win_2", Line(kWooHoo, 1.0, 102), 0.85f});
    out.push_back({"sfx_khi_win_3", Line(kYippee, 1.0, 103), 0.85f});
    for (int i = 1; i <= 4; ++i) {
        // Win clips start at index 2, so 1 to 4 give kYes, kHooray, kYippee and kHaHa at pitches
        // 0.99 to 1.08; lose clips take the first four lines unshifted.
        out.push_back({"voice_win_" + std::to_string(i), Line(*kWinLines[i + 1], 0.96 + 0.03 * i, 110 + i), 0.85f});
        out.push_back({"voice_lose_" + std::to_string(i), Line(*kLoseLines[i - 1], 1.0, 120 + i), 0.85f});
    }
    // One sting per level: the lines take turns and shift pitch every six
    // levels, so neighbouring levels never sound the same.
    for (int level = 1; level <= 80; ++level) {
        // Integer division holds the pitch for six levels: 1 to 6 get 0.94, 7 to 12 get 0.98, then
        // 1.02 and 1.06. Level 25 is back at 0.94 with the first line, so line and pitch repeat
        // every 24 levels and only the seed differs.
        double pitch = 0.94 + 0.04 * ((level - 1) / 6 % 4);
        out.push_back(
            {"sfx_win_lvl" + std::to_string(level), Line(*kWinLines[(level - 1) % 6], pitch, 200 + level), 0.8f});
        // The skip comes after the win sting is added, so levels 8 and 9 still get that one and
        // lack only the lose sting.
        if (level == 8 || level == 9) continue;  // the father and the guard have their own
        out.push_back(
            {"sfx_lose_lvl" + std::to_string(level), Line(*kLoseLines[(level - 1) % 6], pitch, 300 + level), 0.8f});
    }
}

}  // namespace synth
