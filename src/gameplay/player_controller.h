#pragma once
// The character: a body hanging between two hands, two arms drawn as line
// strips with edge colliders, a head whose animations follow the dragged hand
// and warn of over-stretched arms, and a pose skeleton for the win and lose.
#include <cstdint>
#include <functional>
#include <string>

#include "level_objects/pose_cache.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/line_renderer.h"

namespace engine {
class EdgeCollider2D;
class SpriteRenderer;
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}
class HandController;

enum class FolowState : int32_t {
    Normal = 0,
    UpLeft = 1,
    DownLeft = 2,
    UpRight = 3,
    DownRight = 4,
    Max1 = 5,
    Max2 = 6,
};

class PlayerController : public engine::Component {
public:
    engine::Handle<engine::GameObject> character;
    engine::Handle<HandController> leftHand, rightHand;
    engine::Handle<engine::LineRenderer> leftRender, rightRender;
    engine::Handle<skeleton::SkeletonAnimation> anim;
    engine::Handle<skeleton::SkeletonAnimation> skeletonHead;
    engine::Handle<engine::EdgeCollider2D> leftEdgeCollider2D, rightEdgeCollider2D;
    engine::Handle<engine::GameObject> body;
    engine::Handle<engine::GameObject> nodeLeftHand, nodeRightHand;
    engine::LineMaterial normal, read;  // arm materials: at rest, and the warning colour
    FolowState folowState = FolowState::Normal;
    // A pose shown within this distance of the body cross-fades from the character.
    static constexpr float kCrossFadeDistance = 1.5f;

    void Start() override;
    void Update() override;

    void SetReadHand(bool active);
    void HeadFolow(HandController* handmove);
    void HeadBe();
    std::string GetHeadAnimnationName() const;
    bool IsNomal() const;
    bool hasWin(engine::Vec2 finishPos) const;
    bool HasFinishNode() const;
    HandController* GetHandInNode(int nodeId) const;
    void SetKimantic(bool value, float gravityScale);
    void SetKimanticAll(bool value, float gravityScale);
    void SetKimanticHandDelay(HandController* hand, float gravityScale);
    void DoWin(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
    void DoLose(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
    void DoloseTrap(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
    void SwithObject(float time, std::function<void()> action);
    static void FadeSpriteRenderer(engine::SpriteRenderer* render, float duration, bool fadeIn,
                                   std::function<void()> action);
    static void FadeSkeletonAnimation(skeleton::SkeletonAnimation* skeleton, float duration, bool fadeIn,
                                      std::function<void()> action);
    void SetAnimation(const std::string& animatinName, bool loop);

    // The arms are drawn as lines and collide: one side's frame update.
    static void DrawArm(engine::GameObject* anchor, engine::GameObject* hand, engine::GameObject* body,
                        engine::LineRenderer* arm);
    // The same from the anchor's and the body's world positions; `handPose`
    // leaves out a hand rotation that is already there.
    static void DrawArm(engine::Vec2 anchor, engine::Vec2 body, engine::GameObject* hand, engine::LineRenderer* arm,
                        PoseWriter& handPose);
    // The body's world position.
    engine::Vec3 BodyPosition() const;

private:
    void ShowPose(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip);
    void PlayHead(bool loop);
    void LetGo(HandController* hand, float gravityScale);
    void UpdateArm(engine::GameObject* anchor, HandController* hand, engine::LineRenderer* arm,
                   engine::EdgeCollider2D* edge, PoseWriter& handPose);
    PoseWriter leftHandPose_, rightHandPose_;
};
