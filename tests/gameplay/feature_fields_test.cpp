// A feature whose template leaves its references empty still waits, wins and
// loses without touching anything: every kind, with no fields set at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_objects/features/character_features.h"
#include "level_objects/features/feature_ray.h"
#include "level_objects/features/feature_swith.h"
#include "level_objects/features/scenery_features.h"
#include "platform/engine/core/engine.h"

namespace {

// One row of the suite. The function add hands the new component back as a plain Feature, so the
// test body is the same for every kind, and stores is the type that kind files itself under. Kinds
// share types: Girl, Jump and Theft all store Girl.
struct Kind {
    const char* name;
    std::function<Feature*(engine::GameObject*)> add;
    FeatureType stores;
};

// gtest prints a parameter with this when a test fails; without it the row would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Kind& k) { return os << k.name; }

// Wraps AddComponent<T> in one common signature, so components of different types fit in the same
// table.
template <class T>
std::function<Feature*(engine::GameObject*)> Add() {
    return [](engine::GameObject* o) -> Feature* { return o->AddComponent<T>(); };
}

class EmptyFeature : public ::testing::TestWithParam<Kind> {};

TEST_P(EmptyFeature, WaitsWinsAndLosesWithNothingToShow) {
    engine::Engine e;
    auto* o = engine::CreateObject(GetParam().name);
    Feature* f = GetParam().add(o);
    EXPECT_TRUE(f->isActivated);
    EXPECT_EQ(f->featureType, GetParam().stores);
    f->ActiveFeature();
    EXPECT_FALSE(f->isActivated);
    // Arms the flag again after ActiveFeature cleared it, so the false checked below is
    // Deactivate's own doing.
    f->Enable(true);
    f->Deactivate();
    EXPECT_FALSE(f->isActivated);
    e.RunFrames(30);  // any fade or move they started runs out
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyFeature,
                         ::testing::Values(Kind{"End", Add<FeatureEnd>(), FeatureType::Ending},
                                           Kind{"Camel", Add<FeatureCamel>(), FeatureType::Camel},
                                           Kind{"Girl", Add<FeatureGirl>(), FeatureType::Girl},
                                           Kind{"Jump", Add<FeatureJump>(), FeatureType::Girl},
                                           Kind{"Mouse", Add<FeatureMouse>(), FeatureType::Ending},
                                           Kind{"Police", Add<FeaturePolice>(), FeatureType::Police},
                                           Kind{"Rabbit5", Add<FeatureRabbit5>(), FeatureType::Rabbit5},
                                           Kind{"Swith", Add<FeatureSwith>(), FeatureType::Swith},
                                           Kind{"Theft", Add<FeatureTheft>(), FeatureType::Girl}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MissingParts, ASwitchWithoutItsBarrierIsSpentByItsFirstFlip) {
    engine::Engine e;
    auto* sw = engine::CreateObject("switch")->AddComponent<FeatureSwith>();
    sw->Swith();
    EXPECT_TRUE(sw->isOpen);
    // At 60 frames a second this is 1.5 s.
    e.RunFrames(90);
    EXPECT_TRUE(sw->isMove) << "nothing moved, so nothing ends the move";
    // The move from the first flip is still pending, so this flip is ignored; had it counted,
    // isOpen would be false again.
    sw->Swith();
    EXPECT_TRUE(sw->isOpen);
}

TEST(MissingParts, ABarrierWithoutItsPartsDoesNothing) {
    engine::Engine e;
    auto* ray = engine::CreateObject("barrier")->AddComponent<FeatureRay>();
    e.RunFrames(2);
    ray->isMove = true;
    e.RunFrames(10);
    // The flag was set by hand above. Clearing it first means the true at the end can come only
    // from Swith, and that no frame afterwards ended the move.
    ray->isMove = false;
    ray->Swith();
    e.RunFrames(10);
    EXPECT_TRUE(ray->isMove);
}

}  // namespace
