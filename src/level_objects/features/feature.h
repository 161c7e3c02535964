#pragma once
// Base of the ending features: scenery of a level (a character or a prop) that
// waits while the level is played, then shows how it ended. The level's win
// sequence calls `ActiveFeature`, its lose sequences and the trap outcomes
// call `Deactivate`.
#include <cstdint>
#include <string>

#include "platform/engine/core/object.h"

namespace engine {
class SpriteRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

enum class FeatureType : int32_t {
    Ending = 0,
    Camel = 1,
    Girl = 2,
    Rabbit5 = 3,
    Swith = 4,
    Police = 5,
    Theft = 6,
};

class Feature : public engine::Component {
public:
    FeatureType featureType = FeatureType::Ending;
    // True from creation until the first win or loss reaction.
    bool isActivated = false;

    // Subclasses store their kind and show their waiting state.
    void Awake() override { isActivated = true; }
    // The player has won.
    virtual void ActiveFeature() { isActivated = false; }
    // The player has lost.
    virtual void Deactivate() { isActivated = false; }
    virtual void Enable(bool enable) { isActivated = enable; }

protected:
    // Shows or hides an object; an empty reference is left alone.
    static void Show(engine::GameObject* object, bool show);
    // Plays `name` on track 0 of the skeleton, looping.
    static void PlayLoop(skeleton::SkeletonAnimation* skeleton, const std::string& name);
};
