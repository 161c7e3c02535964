#pragma once
// Ending features made of plain scenery: the three-state prop (`FeatureEnd`)
// and the mouse with its ball (`FeatureMouse`).
#include "level_objects/features/feature.h"

class FeatureEnd : public Feature {
public:
    static constexpr float kFadeIn = 0.2f;
    engine::Handle<engine::GameObject> be, lose, active;  // waiting, lost, won

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};

// On a win the picture and the ball cross-fade to their won pictures and the
// mouse appears; a loss leaves the scene as it is.
class FeatureMouse : public Feature {
public:
    static constexpr float kFade = 0.2f;
    engine::Handle<engine::SpriteRenderer> render, renderActive, mouseRender, ballRender, ballActive;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
};
