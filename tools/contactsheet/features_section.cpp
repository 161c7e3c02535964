// The ending features' section of the contact sheet: every kind in its
// waiting, won and lost states, side by side, three kinds a row.
#include "features_section.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace contactsheet {

namespace {

// One picture or one skeleton frame of a state, placed from the cell's foot.
struct Part {
    Part(std::string p, float px, float py) : path(std::move(p)), x(px), y(py) {}
    Part(std::string p, float px, float py, std::string a, float t = 0.3f)
        : path(std::move(p)), x(px), y(py), animation(std::move(a)), time(t) {}
    std::string path;  // a sprite, or a skeleton file when `animation` is set
    float x, y;
    std::string animation;
    float time = 0.3f;
};
struct Kind {
    std::vector<Part> states[3];  // waiting, won, lost
};

std::vector<Kind> Kinds() {
    const std::string F = "Features/";
    return {
        // The three-state prop: a flower that blooms or wilts.
        {{{{F + "flower_bud", 0, 0.8f}}, {{F + "flower_bloom", 0, 0.95f}}, {{F + "flower_wilted", 0, 0.75f}}}},
        // The girl.
        {{{{"Skeletons/girl", 0, 0, "girl-be"}},
          {{"Skeletons/girl", 0, 0, "girl-win", 0.3f}},
          {{"Skeletons/girl", 0, 0, "girl-lose"}}}},
        // The mouse: a loss leaves the waiting picture.
        {{{{F + "mousehole", 0, 0.6f}, {F + "cheese", 0.75f, 0.4f}},
          {{F + "mousehole_open", 0, 0.6f}, {F + "cheese_bitten", 0.75f, 0.4f}, {F + "mouse", -0.2f, 0.4f}},
          {{F + "mousehole", 0, 0.6f}, {F + "cheese", 0.75f, 0.4f}}}},
        // The camel with its bags, then its garland.
        {{{{"Skeletons/camel", 0, 0, "be"}, {F + "camel_bags", 0.0f, 1.55f}},
          {{"Skeletons/camel", 0, 0, "win"}, {F + "camel_garland", 1.0f, 1.2f}},
          {{"Skeletons/camel", 0, 0, "lose", 0.12f}}}},
        // The kitten: it jumps 3 down from its branch on either outcome.
        {{{{F + "branch", 0, 1.7f}, {"Skeletons/kitten", 0, 1.9f, "kitten-be"}},
          {{F + "branch", 0, 1.7f}, {"Skeletons/kitten", 0, -1.1f + 1.2f, "kitten-win", 0.1f}},
          {{F + "branch", 0, 1.7f}, {"Skeletons/kitten", 0, -1.1f + 1.2f, "kitten-lose"}}}},
        // The rabbit's burrow, the carrot pile with the happy rabbit, the empty burrow with the sad one.
        {{{{F + "rabbit_peek", 0, 0.6f}},
          {{F + "carrot_pile", 0, 0.5f}, {"Skeletons/rabbit", 0.4f, 0, "z-05-1-win", 0.0f}},
          {{F + "burrow_empty", 0, 0.45f}, {"Skeletons/rabbit", 0.4f, 0, "z-05-1-lose"}}}},
        // The switch: shut, and open once won (a loss leaves it as it was).
        {{{{F + "switch_off", -0.5f, 1.4f}, {F + "lid", 0, 0.3f}},
          {{F + "switch_on", -0.5f, 1.4f}, {F + "lid", 0.5f, 0.3f}},
          {{F + "switch_off", -0.5f, 1.4f}, {F + "lid", 0, 0.3f}}}},
        // The police officer: on a win he marches 4 to the right (drawn closer here).
        {{{{"Skeletons/police", 0, 0, "police-be"}},
          {{"Skeletons/police", 0.4f, 0, "police-win", 0.1f}},
          {{"Skeletons/police", 0, 0, "police-lose"}}}},
        // The thief: caught, or gone in a puff of dust.
        {{{{"Skeletons/thief", 0, 0, "thief-be"}},
          {{"Skeletons/thief", 0, 0, "thief-win", 0.1f}},
          {{F + "dust_cloud", 0, 0.6f}}}},
        // The barrier and its button: closed, then slid away after a touch.
        {{{{F + "gate", 0, 1.2f}, {F + "push_button", 0, 0.35f}},
          {{F + "gate", 0.9f, 1.2f}, {F + "push_button", 0, 0.35f}},
          {{F + "gate", 0.9f, 1.2f}, {F + "push_button", 0, 0.35f}}}},
    };
}

}  // namespace

float DrawFeatures(const Drawers& draw, float left, float right, float top) {
    // Nine cells a row; the pictures shrink when the sheet is narrow.
    const float cell = (right - left) / 9, scale = std::min(1.0f, cell / 3.2f), rowHeight = 3.6f * scale;
    auto kinds = Kinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        const float foot = top - rowHeight * static_cast<float>(k / 3 + 1) + 0.3f;
        for (int s = 0; s < 3; ++s) {
            const float cx = left + cell * (static_cast<float>(k % 3 * 3 + s) + 0.5f);
            for (const Part& p : kinds[k].states[s]) {
                engine::Vec2 at{cx + p.x * scale, foot + p.y * scale};
                if (p.animation.empty())
                    draw.sprite(p.path, at, scale);
                else
                    draw.skeleton(p.path, p.animation, p.time, at, scale);
            }
        }
    }
    return top - rowHeight * static_cast<float>((kinds.size() + 2) / 3);
}

}  // namespace contactsheet
