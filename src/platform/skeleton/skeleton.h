#pragma once
// A skeleton's current pose: bones with local and world transforms, slots
// with their attachment and colour, the draw order, and a skeleton-wide
// colour whose alpha fades the whole figure.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    // Local pose relative to the parent bone.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // Bone space to skeleton space, set by Skeleton::UpdateWorldTransform.
    engine::Affine2 world;

    void SetToSetupPose();
    engine::Vec2 worldPosition() const { return {world.tx, world.ty}; }
    // Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float worldRotation() const;

    // Kept by Skeleton::UpdateWorldTransform, not to be written elsewhere. Most bones of a playing animation hold still
    // from frame to frame: the local matrix is kept with the pose it came from (compared to the bit), and a bone whose
    // pose and parent's world are both as last time keeps its world transform rather than composing the same one again.
    float composedPose_[5] = {};
    engine::Affine2 local_;
    bool composed_ = false;
    bool worldChanged_ = true;  // by the last UpdateWorldTransform
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    const Attachment* attachment = nullptr;  // nothing shown when null
    engine::Color color;

    void SetToSetupPose();
    // Shows the slot's attachment of that name, or hides the slot for an
    // empty name; false (and no change) when the slot has no such attachment.
    bool SetAttachment(std::string_view attachmentName);
};

// One attachment ready to draw: `model` maps the centred unit square
// [-0.5, 0.5] x [-0.5, 0.5] onto the image in the target space.
struct PlacedAttachment {
    const Attachment* attachment = nullptr;
    engine::Affine2 model;
    engine::Color tint;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    // Bones and slots point at each other: a skeleton moves but never copies.
    Skeleton(Skeleton&&) = default;
    Skeleton& operator=(Skeleton&&) = default;
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slots in drawing order, first drawn first (behind the others).
    std::vector<Slot*>& drawOrder() { return drawOrder_; }
    const std::vector<Slot*>& drawOrder() const { return drawOrder_; }

    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Attachments, colours and the draw order back to the file's setup.
    void SetSlotsToSetupPose();
    // Composes every bone's world transform from its parent's (parents come first).
    void UpdateWorldTransform();

    // Multiplies every slot's colour when drawn; alpha 0 hides the skeleton.
    engine::Color color = engine::Color::White();
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // The visible attachments in draw order, placed by `toTarget` (skeleton
    // space to the target space, the object's world matrix when drawing) and
    // tinted by the skeleton's colour, the slot's colour and `tint`. Fully
    // transparent ones are left out. Appends to `out`.
    void CollectAttachments(const engine::Affine2& toTarget, engine::Color tint,
                            std::vector<PlacedAttachment>& out) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
};

}  // namespace skeleton
