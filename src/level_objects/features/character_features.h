#pragma once
// Ending features played by a skeleton: the camel, the girl, the jumper, the
// police officer, the thief and the rabbit. Each waits looping one animation
// and loops its win or its lose animation once the level has ended.
#include <string>

#include "level_objects/features/feature.h"

class FeatureCamel : public Feature {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    engine::Handle<engine::GameObject> bay, bayWin;  // what the camel carries while waiting, and once won

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};

// A character with a waiting, a win and a lose animation named in the template.
class FeatureGirl : public Feature {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string animBe, AnimLose, AnimWin;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};

// Like the girl, but whatever the outcome it jumps down 3 units first.
class FeatureJump : public Feature {
public:
    static constexpr float kDrop = 3;
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string animBe, AnimLose, AnimWin;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;

private:
    void Drop();
};

// Walks 4 units to the right when the level is won.
class FeaturePolice : public Feature {
public:
    static constexpr float kWalk = 4;
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string animBe, animLose, animWin;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};

// Caught on a win; on a loss the thief is gone, leaving `phu` behind.
class FeatureTheft : public Feature {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string animBe, AnimLose, AnimWin;
    engine::Handle<engine::SpriteRenderer> phu;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};

// Scenery for the three states, with one skeleton for the win and one for the loss.
class FeatureRabbit5 : public Feature {
public:
    static constexpr const char* kWin = "z-05-1-win";
    static constexpr const char* kLose = "z-05-1-lose";
    engine::Handle<engine::GameObject> be, active, lose;
    engine::Handle<skeleton::SkeletonAnimation> skeleton, skeleton2;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};
