#pragma once
// The animated hint hand: shows one of the level's hint lines and moves a
// pointing hand along it, showing the drag to make.
#include <string>

#include "platform/engine/core/object.h"

namespace engine {
class LineRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

class HandTutorial : public engine::Component {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    bool IsMove = false;
    engine::Handle<engine::LineRenderer> line;
    std::string sequence;  // id of the running path sequence; empty when none

    // Seconds the hand takes per point of the line.
    static constexpr float kSecondsPerPoint = 0.03f;

    void Awake() override;
    void Hint(engine::LineRenderer* line);
    void StopHint();

private:
    void KillSequence();
};
