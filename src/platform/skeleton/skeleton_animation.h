#pragma once
// A skeleton object of a scene: loads a skeleton file, plays its animations
// on tracks, advances them every frame by the frame time times its own time
// scale, and draws the attachments through the renderer. Its colour (alpha
// included) tints the whole figure, for fades; a negative x scale of the
// object mirrors it.
//
//   auto* head = object->GetComponent<skeleton::SkeletonAnimation>();
//   head->state().SetAnimation(0, "z-04-be", true);
//   head->timeScale = 0;   // freeze on the current frame
//   head->SetAlpha(0.5f);  // half faded
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/render/drawable.h"
#include "platform/skeleton/animation_state.h"

namespace skeleton {

class SkeletonAnimation : public engine::DrawableComponent, public engine::Colorable {
public:
    // Fields of the template ("SkeletonAnimation"):
    // "skeletonData": resource path of the skeleton file ("Skeletons/head").
    std::string skeletonData;
    // "animationName": played on track 0 when the skeleton is created; empty for none.
    std::string animationName;
    // "loop": whether that first animation loops.
    bool loop = true;
    // "timeScale": speed of this skeleton's animations, read every frame; 0 freezes the pose.
    float timeScale = 1;
    // "sortingOrder": drawn over lower orders.
    int sorting = 0;
    // "color": the skeleton-wide colour; SetColor and SetAlpha keep it up to date.
    engine::Color tint = engine::Color::White();

    // The skeleton is created on first need: on Awake, or earlier when game
    // code reaches for it on an object that has not been active yet.
    void Awake() override;
    void Update() override;

    // The animations of this skeleton. Always there: with a missing or broken
    // file every animation asked for warns and nothing plays.
    AnimationState& state();
    // The posed skeleton, or nothing when its file could not be read.
    Skeleton* skeleton();
    const SkeletonData* data();

    // Poses the skeleton from its state (setup pose, then the tracks) and
    // updates the world transforms. Update and drawing do it; call it to read
    // bones at once after starting an animation.
    void Pose();

    engine::Color color() const override;
    void SetColor(engine::Color c) override;
    float alpha() const { return color().a; }
    void SetAlpha(float a);

    // The visible attachments in world space and draw order, as Draw draws them.
    void CollectAttachments(std::vector<PlacedAttachment>& out);

    int sortingOrder() const override { return sorting; }
    void Draw(engine::RenderContext& ctx) override;

private:
    void EnsureLoaded();
    bool loaded_ = false;
    AnimationState state_;
    std::optional<Skeleton> skeleton_;
    std::vector<PlacedAttachment> placed_;  // reused every frame
};

}  // namespace skeleton
