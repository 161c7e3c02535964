#include "services/ad_video_overlay.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"

namespace {

engine::ui::Text* Label(engine::GameObject* parent, const char* name, engine::Vec2 pos, float size) {
    engine::GameObject* obj = engine::ui::CreateElement(name, parent);
    auto& rt = engine::ui::RectOf(*obj);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta({1000, size * 1.6f});
    auto* text = obj->AddComponent<engine::ui::Text>();
    text->fontSize = size;
    text->raycastTarget = false;
    return text;
}

}  // namespace

void AdVideoOverlay::Present(double seconds, std::function<void()> finished, std::function<void()> closed) {
    if (auto* old = panel_.get()) engine::Destroy(old);
    engine::GameObject* root = engine::CreateObject("RewardedVideo");
    root->DontDestroyOnLoad();
    root->AddComponent<engine::ui::Canvas>()->order = 300;
    root->AddComponent<engine::ui::CanvasScaler>();
    // The backdrop takes every press, so nothing of the game is touched meanwhile.
    engine::GameObject* back = engine::ui::CreateElement("Backdrop", root);
    engine::ui::RectOf(*back).FillParent();
    back->AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.08f, 0.16f, 0.94f});
    engine::ui::Text* title = Label(root, "Title", {0, 160}, 72);
    title->SetText("Rewarded video");
    engine::ui::Text* count = Label(root, "Countdown", {0, 0}, 56);

    engine::GameObject* closeObj = engine::ui::CreateElement("Close", root);
    auto& crt = engine::ui::RectOf(*closeObj);
    crt.SetAnchors({1, 1}, {1, 1});
    crt.SetAnchoredPosition({-110, -110});
    crt.SetSizeDelta({130, 130});
    closeObj->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.9f});
    auto* closeButton = closeObj->AddComponent<engine::ui::Button>();
    engine::ui::Text* x = Label(closeObj, "X", {0, 0}, 70);
    x->SetText("X");
    x->SetColor({0.17f, 0.14f, 0.25f, 1});
    engine::ui::RectOf(*x->gameObject()).SetSizeDelta({130, 130});

    panel_ = root;
    engine::Handle<engine::GameObject> panel = root;
    engine::Handle<engine::ui::Text> countdown = count;
    auto state = std::make_shared<bool>(false);  // the video has played to its end
    float total = static_cast<float>(seconds);
    tween::To<float>(total, 0.0f, total, [countdown](float left) {
        if (auto* c = countdown.get()) c->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
    }).SetEase(tween::Ease::Linear).SetTarget(root).OnComplete([countdown, state, finished] {
        *state = true;
        if (auto* c = countdown.get()) c->SetText("Reward earned!");
        if (finished) finished();
    });
    closeButton->onClick.AddListener([panel, closed] {
        if (closed) closed();
        if (auto* p = panel.get()) engine::Destroy(p);
    });
}
