#pragma once
// A display-only character for scenes without play: it draws its two arms
// like the real one and, every 3 or 4 s, gives its body a new mass of 5 to 7,
// so that it sways a little differently each time. No colliders, no head logic.
#include "platform/engine/core/object.h"

namespace engine {
class LineRenderer;
}

class PlayerView : public engine::Component {
public:
    engine::Handle<engine::GameObject> leftHand, rightHand;
    engine::Handle<engine::LineRenderer> leftRender, rightRender;
    engine::Handle<engine::GameObject> body, nodeLeftHand, nodeRightHand;

    void Start() override;
    void Update() override;

private:
    void ScheduleMassChange();
};
