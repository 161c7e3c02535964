/*
 * Ties a skeleton file to a game object: loads it on first use, advances its animations each frame
 * and draws the visible attachments. The accessors for state, skeleton and data go through
 * EnsureLoaded, so other code may call them before Awake. Pose is the one place where the
 * animation state is laid over the skeleton, and it runs after loading, in Update and again in
 * Draw.
 */
#include "platform/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"

namespace skeleton {

HH_COMPONENT(SkeletonAnimation, "SkeletonAnimation",
             .Field("skeletonData", &SkeletonAnimation::skeletonData, engine::Required)
                 .Field("animationName", &SkeletonAnimation::animationName)
                 .Field("loop", &SkeletonAnimation::loop)
                 .Field("timeScale", &SkeletonAnimation::timeScale)
                 .Field("sortingOrder", &SkeletonAnimation::sorting)
                 .Field("color", &SkeletonAnimation::tint));

void SkeletonAnimation::EnsureLoaded() {
    if (loaded_) return;
    // Set before loading, so a missing or faulty file is tried once and not again every frame.
    // Without data skeleton_ stays empty, and posing and drawing then do nothing.
    loaded_ = true;
    std::shared_ptr<const SkeletonData> data;
    if (skeletonData.empty())
        engine::log::Error("SkeletonAnimation on \"{}\": no skeleton file given", gameObject() ? name() : "");
    else
        data = LoadSkeletonData(skeletonData);
    state_ = AnimationState(data);
    if (data) {
        skeleton_.emplace(data);
        skeleton_->color = tint;
    }
    if (!animationName.empty()) state_.SetAnimation(0, animationName, loop);
    Pose();
}

void SkeletonAnimation::Awake() { EnsureLoaded(); }

void SkeletonAnimation::Update() {
    EnsureLoaded();
    // This factor comes on top of the state's own time scale: 0.5 here and 0.5 there play at a
    // quarter of the speed. A negative value counts as 0 and freezes the animation.
    state_.Update(engine::Time::deltaTime() * std::max(timeScale, 0.0f));
    Pose();
}

AnimationState& SkeletonAnimation::state() {
    EnsureLoaded();
    return state_;
}

Skeleton* SkeletonAnimation::skeleton() {
    EnsureLoaded();
    return skeleton_ ? &*skeleton_ : nullptr;
}

const SkeletonData* SkeletonAnimation::data() {
    EnsureLoaded();
    return state_.data();
}

void SkeletonAnimation::Pose() {
    if (!skeleton_) return;
    state_.Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

engine::Color SkeletonAnimation::color() const { return skeleton_ ? skeleton_->color : tint; }

// Kept in both places: tint colours a skeleton that is loaded later, and skeleton_ holds the
// colour in use once there is one.
void SkeletonAnimation::SetColor(engine::Color c) {
    tint = c;
    if (skeleton_) skeleton_->color = c;
}

void SkeletonAnimation::SetAlpha(float a) {
    engine::Color c = color();
    c.a = a;
    SetColor(c);
}

void SkeletonAnimation::CollectAttachments(std::vector<PlacedAttachment>& out) {
    if (Skeleton* sk = skeleton()) sk->CollectAttachments(transform().LocalToWorld(), engine::Color::White(), out);
}

void SkeletonAnimation::Draw(engine::RenderContext& ctx) {
    // Posed again here: an animation started after Update this frame (a
    // delayed call, LateUpdate) shows at once.
    Pose();
    placed_.clear();
    CollectAttachments(placed_);
    float ppu = ctx.pixelsPerUnit();
    // The pixel size comes from the lengths of the matrix columns, so rotation does not change it.
    // A column of (3, 4) at 100 pixels per unit gives 500 pixels; the minimum of 1 covers images
    // scaled to nothing.
    for (const PlacedAttachment& p : placed_) {
        // The image is rasterised at the size it covers on screen.
        int w = std::max(1, static_cast<int>(std::lround(std::hypot(p.model.a, p.model.c) * ppu)));
        int h = std::max(1, static_cast<int>(std::lround(std::hypot(p.model.b, p.model.d) * ppu)));
        // A missing image is reported once by the renderer and left out.
        if (engine::Texture* texture = ctx.GetTexture(p.attachment->image, w, h))
            ctx.DrawQuad(texture, p.model, p.tint);
    }
}

}  // namespace skeleton
