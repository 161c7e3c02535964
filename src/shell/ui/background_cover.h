#pragma once
// Keeps a world background behind everything the main camera shows: it
// follows the camera and grows to cover the whole view, whatever the screen
// shape and wherever a zoom takes the camera, so no bare band of clear
// colour ever shows at an edge.
#include "platform/engine/core/object.h"

class BackgroundCover : public engine::Component {
public:
    void LateUpdate() override;
};
