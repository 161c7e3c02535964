/*
 * Shows a message by chaining steps on the label: scale up from zero, wait, scale down, then
 * deactivate and call back. Both Show overloads pass their timings to Run, and Awake keeps the
 * label hidden until then.
 */
#include "shell/ui/notify.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"

HH_COMPONENT(Notify, "Notify", .Field("txtMessage", &Notify::txtMessage, engine::Required));

void Notify::Awake() {
    instance = this;
    if (auto* t = txtMessage.get()) t->gameObject()->SetActive(false);
}

void Notify::OnDestroy() {
    // A newer banner may have taken the pointer over, and it must keep it.
    if (instance == this) instance = nullptr;
}

void Notify::Show(const std::string& mess, std::function<void()> callback) {
    Run(mess, 1.0f, 0.5f, std::move(callback));
}

void Notify::Show(const std::string& mess, float time, std::function<void()> callback) {
    Run(mess, time, 0.3f, std::move(callback));
}

void Notify::Hide() {
    engine::ui::Text* label = txtMessage.get();
    if (!label) return;
    tween::Kill(label->gameObject());
    label->gameObject()->SetActive(false);
}

// The whole show lasts twice `grow` plus `wait`: 1 + 0.5 + 1 = 2.5 s by default, 0.5 + 0.3 + 0.5 =
// 1.3 s for a time of 0.5.
void Notify::Run(const std::string& mess, float grow, float wait, std::function<void()> callback) {
    engine::ui::Text* label = txtMessage.get();
    if (!label) return;
    label->SetText(mess);
    engine::GameObject* banner = label->gameObject();
    banner->transform().SetLocalScale({0, 0, 0});
    banner->SetActive(true);
    engine::Handle<engine::GameObject> b = banner;
    tween::Scale(banner, {1, 1, 1}, grow).SetEase(tween::Ease::OutBack).OnComplete([b, grow, wait, callback] {
        tween::DelayedCall(wait, [b, grow, callback] {
            engine::GameObject* obj = b.get();
            // A banner destroyed during the wait ends the chain here, without the callback.
            if (!obj) return;
            tween::Scale(obj, {0, 0, 0}, grow).SetEase(tween::Ease::InBack).OnComplete([b, callback] {
                if (auto* o = b.get()) o->SetActive(false);
                if (callback) callback();
            });
        });
    });
}
