/*
 * Shows how the level ended by swapping plain objects or fading sprites, with no skeleton
 * involved. FeatureEnd keeps one of its three objects shown per state, while FeatureMouse chains
 * sprite fades on a win. Both set up the waiting state in Awake and do their work in a single call
 * when the level ends.
 */
#include "level_objects/features/scenery_features.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "shell/core/utils.h"

HH_COMPONENT(FeatureEnd, "FeatureEnd",
             .Field("be", &FeatureEnd::be).Field("lose", &FeatureEnd::lose).Field("active", &FeatureEnd::active));
HH_COMPONENT(FeatureMouse, "FeatureMouse",
             .Field("render", &FeatureMouse::render)
                 .Field("renderActive", &FeatureMouse::renderActive)
                 .Field("mouseRender", &FeatureMouse::mouseRender)
                 .Field("ballRender", &FeatureMouse::ballRender)
                 .Field("ballActive", &FeatureMouse::ballActive));

// ---- End ----------------------------------------------------------------------

void FeatureEnd::Awake() {
    isActivated = true;
    featureType = FeatureType::Ending;
    Show(be.get(), true);
    Show(lose.get(), false);
    Show(active.get(), false);
}

void FeatureEnd::ActiveFeature() {
    isActivated = false;
    Show(be.get(), false);
    Show(lose.get(), false);
    Show(active.get(), true);
    // Only the won picture fades; the waiting one has already vanished, so the two do not overlap.
    Utils::FadeIn(active.get(), kFadeIn);
}

void FeatureEnd::Deactivate() {
    isActivated = false;
    Show(be.get(), false);
    Show(lose.get(), true);
    Show(active.get(), false);
}

// ---- Mouse --------------------------------------------------------------------

void FeatureMouse::Awake() {
    isActivated = true;
    featureType = FeatureType::Ending;
    // These fields hold renderers, not objects, so the switch goes through each renderer's own
    // object.
    if (auto* r = render.get()) r->gameObject()->SetActive(true);
    if (auto* r = renderActive.get()) r->gameObject()->SetActive(false);
}

namespace {
// Fades `from` out, then `to` in; the handle keeps a reload from reaching a
// destroyed sprite.
void CrossFade(engine::SpriteRenderer* from, engine::SpriteRenderer* to, float time) {
    engine::Handle<engine::SpriteRenderer> next = to;
    auto fadeInNext = [next, time] {
        if (auto* s = next.get()) Utils::FadeSpriteRenderer(s, time, true, {});
    };
    // The second fade starts from the first one's completion callback. With no sprite to fade out
    // there would be no callback, so the fade-in is started directly.
    if (from)
        Utils::FadeSpriteRenderer(from, time, false, fadeInNext);
    else
        fadeInNext();
}
}  // namespace

void FeatureMouse::ActiveFeature() {
    isActivated = false;
    // Both pairs run side by side, each taking 0.2 s out and then 0.2 s in, 0.4 s in total; the
    // mouse is already fully in at the halfway point.
    CrossFade(render.get(), renderActive.get(), kFade);
    CrossFade(ballRender.get(), ballActive.get(), kFade);
    if (auto* m = mouseRender.get()) Utils::FadeSpriteRenderer(m, kFade, true, {});
}

void FeatureMouse::Deactivate() { isActivated = false; }
