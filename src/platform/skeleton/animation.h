#pragma once
// A named animation of a skeleton: timelines of keys that pose bones and
// slots over time. Bone timelines are relative to the setup pose: rotate adds
// to the setup rotation, translate adds to the setup position, scale
// multiplies the setup scale.
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/skeleton/curve.h"

namespace skeleton {

class Skeleton;

enum class BoneProperty { Rotate, Translate, Scale };

// One key of a bone timeline; a rotate key keeps its angle in `x`. `curve`
// eases the interval from this key to the next.
struct BoneKey {
    float time = 0;
    float x = 0, y = 0;
    Curve curve = Curve::Linear;
};

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<BoneKey> keys;  // ascending times
};

struct ColorKey {
    float time = 0;
    engine::Color color;
    Curve curve = Curve::Linear;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;
};

// Switches the slot's attachment at `time`; -1 hides the slot.
struct AttachmentKey {
    float time = 0;
    int attachment = -1;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

// The full slot order (indices of the skeleton's slots) from `time` on.
struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
    std::vector<DrawOrderKey> drawOrder;

    // Poses what the timelines key at `time` seconds, time in [0, duration].
    // Before a timeline's first key its bone or slot keeps the pose it has;
    // after the last key the last value holds. Bone timelines write their
    // value over the setup pose, so nothing accumulates between calls.
    void Apply(Skeleton& skeleton, float time) const;
};

// Value of a bone timeline at `time`, eased between the keys around it;
// false before the first key (the timeline does not apply yet).
bool SampleBoneKeys(const std::vector<BoneKey>& keys, float time, engine::Vec2& out);
bool SampleColorKeys(const std::vector<ColorKey>& keys, float time, engine::Color& out);

}  // namespace skeleton
