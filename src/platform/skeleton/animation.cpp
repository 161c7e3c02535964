/*
 * Poses a skeleton at one moment by looking up, in each timeline, the key in force at that time
 * and writing its value into the skeleton's bones, slots and draw order. Bone and color values are
 * eased towards the following key, while attachments and draw order switch in steps. The lookup is
 * a binary search, so it relies on keys sorted by ascending time. A timeline that has not reached
 * its first key writes nothing.
 */
#include "platform/skeleton/animation.h"

#include <algorithm>

#include "platform/skeleton/skeleton.h"

namespace skeleton {

namespace {

// Index of the last key at or before `time`, or -1 before the first key.
template <class K>
int KeyAt(const std::vector<K>& keys, float time) {
    // Of keys sharing a time the last wins: with times 0, 1, 1, 2 and `time` 1 the search stops at
    // index 3, giving 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// How far `time` is through the interval from keys[i] to keys[i + 1], eased by keys[i]'s curve.
template <class K>
float Progress(const std::vector<K>& keys, int i, float time) {
    // Needs a key after `i`; both samplers deal with the last key before calling this.
    const K& a = keys[i];
    const K& b = keys[i + 1];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return EvaluateCurve(a.curve, t);
}

}  // namespace

// `out` is left untouched when this gives false.
bool SampleBoneKeys(const std::vector<BoneKey>& keys, float time, engine::Vec2& out) {
    int i = KeyAt(keys, time);
    if (i < 0) return false;
    if (i + 1 >= static_cast<int>(keys.size())) {
        out = {keys[i].x, keys[i].y};
        return true;
    }
    float p = Progress(keys, i, time);
    out = engine::Vec2::Lerp({keys[i].x, keys[i].y}, {keys[i + 1].x, keys[i + 1].y}, p);
    return true;
}

bool SampleColorKeys(const std::vector<ColorKey>& keys, float time, engine::Color& out) {
    int i = KeyAt(keys, time);
    if (i < 0) return false;
    if (i + 1 >= static_cast<int>(keys.size())) {
        out = keys[i].color;
        return true;
    }
    out = engine::Color::Lerp(keys[i].color, keys[i + 1].color, Progress(keys, i, time));
    return true;
}

void Animation::Apply(Skeleton& skeleton, float time) const {
    auto& bonesPose = skeleton.bones();
    for (const BoneTimeline& tl : bones) {
        engine::Vec2 v;
        if (!SampleBoneKeys(tl.keys, time, v)) continue;
        Bone& b = bonesPose[tl.bone];
        const BoneData& setup = *b.data;
        switch (tl.property) {
            case BoneProperty::Rotate: b.rotation = setup.rotation + v.x; break;
            case BoneProperty::Translate:
                b.x = setup.x + v.x;
                b.y = setup.y + v.y;
                break;
            case BoneProperty::Scale:
                b.scaleX = setup.scaleX * v.x;
                b.scaleY = setup.scaleY * v.y;
                break;
        }
    }
    auto& slotsPose = skeleton.slots();
    for (const AttachmentTimeline& tl : attachments) {
        int i = KeyAt(tl.keys, time);
        if (i < 0) continue;
        Slot& s = slotsPose[tl.slot];
        int a = tl.keys[i].attachment;
        // The pose points into the slot data's own attachment list, so that list must stay in
        // place while the pose is in use.
        s.attachment = a >= 0 ? &s.data->attachments[a] : nullptr;
    }
    for (const ColorTimeline& tl : colors) {
        engine::Color c;
        if (SampleColorKeys(tl.keys, time, c)) slotsPose[tl.slot].color = c;
    }
    if (int i = KeyAt(drawOrder, time); i >= 0) {
        auto& order = skeleton.drawOrder();
        // Rewrites the order in place with pointers into the slot pose; the shorter of the two
        // lists sets how many entries change.
        const auto& keyed = drawOrder[i].order;
        for (size_t k = 0; k < keyed.size() && k < order.size(); ++k) order[k] = &slotsPose[keyed[k]];
    }
}

}  // namespace skeleton
