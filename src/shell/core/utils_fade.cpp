/*
 * Fades sprites by tweening their alpha. The object-wide fades run one tween per sprite found on
 * or below the object, and fading out ends by switching the object off.
 */
#include "platform/engine/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "shell/core/motion.h"
#include "shell/core/utils.h"

void Utils::FadeSpriteRenderer(engine::SpriteRenderer* sprite, float duration, bool fadeIn,
                               std::function<void()> onDone) {
    if (!sprite) return;
    engine::Handle<engine::SpriteRenderer> h = sprite;
    engine::Color base{1, 1, 1, 0};
    if (fadeIn) {
        // Any tint is replaced by white.
        sprite->SetColor(base);
        sprite->gameObject()->SetActive(true);
    } else {
        // The tint is kept and only alpha is driven; it starts at 1 whatever alpha the sprite had.
        base = sprite->color();
    }
    tween::To<float>(fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, motion::Fade(duration),
                     [h, base](float v) {
                         // The sprite may be destroyed mid-fade, so the handle is looked up at
                         // every step.
                         if (auto* s = h.get()) s->SetColor({base.r, base.g, base.b, v});
                     })
        .SetTarget(sprite->gameObject())
        .OnComplete(std::move(onDone));
}

void Utils::FadeOut(engine::GameObject* obj, float time) {
    if (!obj) return;
    engine::Handle<engine::GameObject> h = obj;
    for (auto* sprite : obj->GetComponentsInChildren<engine::SpriteRenderer>())
        FadeSpriteRenderer(sprite, time, false, [h] {
            if (auto* o = h.get()) o->SetActive(false);
        });
}

void Utils::FadeIn(engine::GameObject* obj, float time) {
    if (!obj) return;
    auto sprites = obj->GetComponentsInChildren<engine::SpriteRenderer>();
    // The sprites turn clear before the object is activated, so none shows at full alpha before
    // its fade starts.
    for (auto* sprite : sprites) sprite->SetColor({1, 1, 1, 0});
    obj->SetActive(true);
    for (auto* sprite : sprites) FadeSpriteRenderer(sprite, time, true, {});
}
