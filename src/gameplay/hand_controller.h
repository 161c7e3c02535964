#pragma once
// One of the character's two hands: rests on a node and rides along with it,
// is dragged through an invisible drag target whose reach the other hand
// limits, travels onto the landing node and lets go when the level says so.
#include <cstdint>
#include <functional>
#include <string>

#include "level_objects/pose_cache.h"
#include "platform/engine/core/object.h"

namespace engine {
class SpriteRenderer;
class Rigidbody2D;
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}
class Node;
class Level;

enum class HandType : int32_t { Left = 0, Right = 1 };

struct Ray3 {
    engine::Vec3 origin;
    engine::Vec3 direction;
};

class HandController : public engine::Component {
public:
    HandType handType = HandType::Left;
    engine::Handle<Node> currentNode;
    engine::Handle<engine::GameObject> pointMove;
    engine::Handle<Level> level;
    engine::Handle<engine::SpriteRenderer> render;
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string normal, active, kmt;  // sprite resource paths
    engine::Handle<engine::GameObject> inpact;
    engine::Handle<engine::Rigidbody2D> rigidbody;
    bool isMove = false;
    Ray3 rayHand;
    engine::Handle<HandController> handStart;

    // The drag keeps the hand this close to the other hand, inside the screen box.
    static constexpr float kReach = 7.5f;
    static constexpr float kMinX = -5.6f, kMaxX = 5.6f, kMinY = -6.5f, kMaxY = 8.5f;
    static constexpr float kDragSpeed = 100.0f;  // units per second
    static constexpr float kSnapTime = 0.2f;

    void Start() override;
    void FixedUpdate() override;

    void MouseDown(engine::Vec2 pos);
    void MouseDrag(engine::Vec2 pos);
    // The last drag step of a release: the hand reaches the finger's point at
    // once, so a flick faster than the drag speed still lands where it ends.
    void CatchUp(engine::Vec2 pos);
    void MouseUp(engine::Vec2 pos);
    void SwithNode(Node* node, std::function<void()> callback);
    void MoveTarget(engine::Vec2 target, float time, std::function<void()> callback);
    void Highlight();
    void SetRigidbodyKinematic(bool enable, float gravityScale);
    void InPact();

    bool IsKinematic() const;
    HandController* OtherHand() const;
    engine::Vec3 WorldPosition() const { return transform().position(); }

private:
    void DragStep(engine::Vec2 pos, float maxStep);
    void SetPicture(const std::string& sprite, float size);
    // Resting on its node the hand, and its drag target with it, get the same
    // pose every physics step: a pose already there is not written again.
    PoseWriter restPose_, pointMoveRestPose_;
};
