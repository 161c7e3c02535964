#pragma once
// The component on the root of every level template: what the level holds,
// which hand is dragged, where a released hand lands, how far the arms are
// stretched, and the win and lose tests with the sequences that follow them.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}
class PlayerController;
class HandController;
class Node;
class Items;
class Trap;
class Feature;
class HandTutorial;
class BalloonHandle;

class Level : public engine::Component {
public:
    engine::Handle<PlayerController> player;
    std::vector<engine::Handle<Node>> listNodes;
    std::vector<engine::Handle<Items>> items;
    std::vector<engine::Handle<Trap>> traps;
    std::vector<engine::Handle<Feature>> endingFeatures;
    std::vector<engine::Handle<skeleton::SkeletonAnimation>> skeletons;
    std::vector<engine::Handle<engine::ParticleSystem>> particles;
    engine::Handle<BalloonHandle> balloonHandle;  // optional
    engine::Handle<engine::SpriteRenderer> spItems;
    std::string spItemActive;  // sprite resource path
    std::string strTitle;
    std::vector<engine::Handle<engine::LineRenderer>> listLineHint;
    engine::Handle<HandTutorial> handTutorial;
    engine::Handle<engine::GameObject> finishPos, winPos, losePos, targetPos;
    bool IsMoving = false;
    engine::Handle<HandController> CurrentHandMove;
    engine::Handle<Node> selectedNode;
    int nTutorial = 0;

    void Init();
    void FixedUpdate() override;

    void StartMove(HandController* hand);
    void OnMove();
    Node* GetSelectedNode(int nodeId);
    void StopMove();
    void DropHand(HandController* hand);
    void HideAllNode();
    void OnHint();
    void DoHint();

    // Outcome tests and sequences.
    void CheckWin();
    void CheckWin2();
    void DoWin(float time);
    void CheckEnd();
    void StopAction();

    static std::string GetAnimnationWin(int level);
    static std::string GetAnimnationLose(int level);
    static std::string GetSoundWin(int level);
    static std::string GetSoundLose(int level);
    static bool Flip(int level);
    static bool FlipLose(int level);
    static bool Loop(int level);

    // The level's item icon shows its collected picture.
    void ShowItemCollected();

    // Stretch thresholds, in world units between the hands.
    static constexpr float kRestNormal = 6.8f, kRestMax1 = 7.5f, kRestLose = 8.5f;
    static constexpr float kDragNormal = 6.5f, kDragMax1 = 7.2f;
    static constexpr float kPickRadius = 1.2f, kReachFromOther = 8.3f, kReturnRadius = 1.5f;

    // The win and the lose pose of this level, each ending the level play 1.5 s later.
    void WinPose(bool withSound);
    void LosePose();

private:
    HandController* OtherHand(const HandController* hand) const;
    float HandsDistance() const;
    bool AnyItemWaiting() const;
    void FocusOnly(const Node* node);
    void StartFall(HandController* hand);
    // A delayed call that runs `step` on this level if it still exists then.
    void After(float seconds, std::function<void(Level&)> step);
    bool overStretched_ = false;
};
