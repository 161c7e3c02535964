/*
 * Gives the features their shared null-tolerant helpers and registers the base component and its
 * enum.
 */
#include "level_objects/features/feature.h"

#include "platform/engine/core/type_registry.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {
// The comma expression runs the registration during static initialization; names follow the enum's
// order.
const bool kFeatureTypeNames =
    (engine::DeclareEnum<FeatureType>({"Ending", "Camel", "Girl", "Rabbit5", "Swith", "Police", "Theft"}), true);
}

HH_COMPONENT(Feature, "Feature");

void Feature::Show(engine::GameObject* object, bool show) {
    if (object) object->SetActive(show);
}

void Feature::PlayLoop(skeleton::SkeletonAnimation* skeleton, const std::string& name) {
    if (skeleton) skeleton->state().SetAnimation(0, name, true);
}
