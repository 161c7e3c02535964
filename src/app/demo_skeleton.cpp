/*
 * Builds one object with a skeleton animation and leaves it running by itself: a completion
 * listener starts the next expression whenever a pass ends, and goes back to the first after the
 * last.
 */
#include "app/demo_skeleton.h"

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {
// Each completed pass moves on to the next expression.
const char* const kExpressions[] = {"z-win1", "z-04-up-left", "z-lose-max4", "z-win3", "z-roi2"};
}  // namespace

engine::GameObject* AddDemoSkeleton() {
    engine::GameObject* obj = engine::CreateObject("DemoHead");
    obj->SetActive(false);
    auto* head = obj->AddComponent<skeleton::SkeletonAnimation>();
    head->skeletonData = "Skeletons/head";
    head->animationName = kExpressions[0];
    head->loop = false;
    head->sorting = 20;
    obj->transform().SetPosition({0, -1.5f, 0});
    obj->transform().SetLocalScale({1.4f, 1.4f, 1});
    obj->SetActive(true);
    // The index is on the heap because the listener uses it after this function has returned. With
    // five expressions it runs 0, 1, 2, 3, 4, 0.
    auto next = std::make_shared<size_t>(0);
    engine::Handle<skeleton::SkeletonAnimation> h = head;
    head->state().AddCompleteListener([h, next](skeleton::TrackEntry&) {
        if (auto* s = h.get()) {
            *next = (*next + 1) % (sizeof(kExpressions) / sizeof(kExpressions[0]));
            s->state().SetAnimation(0, kExpressions[*next], false);
        }
    });
    return obj;
}
