#pragma once
// The cross-promotion panel: a frame with the video picture and the game's
// name, inside the content object. A tap on the frame runs `OnClickCross`.
#include <functional>

#include "platform/engine/core/object.h"
#include "platform/tween/curve.h"

namespace engine::ui {
class Text;
}

class CrossAdsPrefab : public engine::Component {
public:
    engine::Handle<engine::ui::Text> textGameName;
    engine::Handle<engine::GameObject> viewFrame;
    engine::Handle<engine::GameObject> objCrossAds;
    // Ease of the frame's scale-in.
    tween::AnimationCurve curveIn;
    std::function<void()> OnClickCross;

    void Awake() override;
    void ClickCrossAds();
};
