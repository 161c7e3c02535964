/*
 * Flashes an image to white and back to clear, running the caller's callback at the peak. One
 * alpha tween serves both halves, the second started from the end of the first.
 */
#include "shell/screens/fade_scene.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/image.h"
#include "platform/tween/tween.h"
#include "shell/core/motion.h"

HH_COMPONENT(FadeScene, "FadeScene", .Field("render", &FadeScene::render, engine::Required));

void FadeScene::FadeAlpha(float from, float to, std::function<void()> done) {
    engine::Handle<engine::ui::Image> image = render;
    tween::To<float>(from, to, kHalfFlash,
                     [image](float a) {
                         if (auto* img = image.get()) {
                             engine::Color c = img->color();
                             img->SetColor({c.r, c.g, c.b, a});
                         }
                     })
        .SetTarget(gameObject())
        .OnComplete(std::move(done));
}

void FadeScene::Fade(std::function<void()> callback) {
    engine::ui::Image* image = render.get();
    // The callback still runs when there is no image, so the caller's next step is not lost.
    if (!image) {
        if (callback) callback();
        return;
    }
    if (motion::Reduced()) {
        // No flash: the level starts again at the moment the flash would peak.
        tween::DelayedCall(kHalfFlash, std::move(callback)).SetTarget(gameObject());
        return;
    }
    image->gameObject()->SetActive(true);
    image->SetColor({1, 1, 1, 0});
    engine::Handle<FadeScene> self = this;
    FadeAlpha(0, 1, [self, callback = std::move(callback)] {
        // The callback runs while the image is at full alpha. It may destroy this component, so
        // the handle is checked before the second half starts.
        if (callback) callback();
        FadeScene* f = self.get();
        if (!f) return;
        f->FadeAlpha(1, 0, [self] {
            // The image is switched off once clear, and the next flash switches it on again.
            if (auto* fs = self.get(); fs && fs->render) fs->render->gameObject()->SetActive(false);
        });
    });
}
