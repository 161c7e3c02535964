/*
 * Holds the pose of one figure as pointers into shared, constant skeleton data plus values that
 * change per frame. Setup values or an animation fill the local poses, UpdateWorldTransform turns
 * them into world matrices, and CollectAttachments reads those with the draw order. World matrices
 * are therefore stale after a pose change until UpdateWorldTransform has run.
 */
#include "platform/skeleton/skeleton.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace skeleton {

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

float Bone::worldRotation() const { return std::atan2(world.c, world.a) * engine::kRad2Deg; }

void Slot::SetToSetupPose() {
    color = data->color;
    attachment = data->attachment >= 0 ? &data->attachments[data->attachment] : nullptr;
}

bool Slot::SetAttachment(std::string_view attachmentName) {
    if (attachmentName.empty()) {
        attachment = nullptr;
        return true;
    }
    int i = data->FindAttachment(attachmentName);
    if (i < 0) return false;
    attachment = &data->attachments[i];
    return true;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Sized once before any address is taken: parent, bone and draw order pointers lead into these
    // vectors, and a later resize could leave them dangling.
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        bones_[i].data = &bd;
        bones_[i].parent = bd.parent >= 0 ? &bones_[bd.parent] : nullptr;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[data_->slots[i].bone];
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].SetToSetupPose();
        drawOrder_[i] = &slots_[i];
    }
}

// The local pose a bone's world transform is composed from, as one block of floats.
static_assert(offsetof(Bone, scaleY) - offsetof(Bone, x) == 4 * sizeof(float));

// One pass is enough because a parent stands before its children, so its world and worldChanged_
// are already those of this call. On the first call composed_ is false and every bone is composed.
void Skeleton::UpdateWorldTransform() {
    for (auto& b : bones_) {
        const bool samePose = b.composed_ && std::memcmp(&b.x, b.composedPose_, sizeof b.composedPose_) == 0;
        const bool parentMoved = b.parent && b.parent->worldChanged_;
        if (samePose && !parentMoved) {
            // Must be cleared even when nothing is computed, or the children would keep composing
            // after the parent came to rest.
            b.worldChanged_ = false;
            continue;
        }
        if (!samePose) {
            b.local_ = engine::Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
            std::memcpy(b.composedPose_, &b.x, sizeof b.composedPose_);
            b.composed_ = true;
        }
        const engine::Affine2 world = b.parent ? b.parent->world * b.local_ : b.local_;
        // Compares the result, not the inputs: a bone that was recomposed to the same matrix does
        // not make its children follow.
        b.worldChanged_ = std::memcmp(&world, &b.world, sizeof world) != 0;
        b.world = world;
    }
}

void Skeleton::CollectAttachments(const engine::Affine2& toTarget, engine::Color tint,
                                  std::vector<PlacedAttachment>& out) const {
    engine::Color base = color * tint;
    for (const Slot* slot : drawOrder_) {
        if (!slot->attachment) continue;
        engine::Color c = base * slot->color;
        if (c.a <= 0) continue;
        // Applied from right to left: the image's own placement, then the bone, then the target
        // space.
        out.push_back({slot->attachment, toTarget * slot->bone->world * slot->attachment->local, c});
    }
}

}  // namespace skeleton
