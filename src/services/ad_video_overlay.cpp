/*
 * Builds a full-screen panel in code and runs a rewarded video's countdown on it. Present replaces
 * the panel this overlay had, lays out the new one and hands `finished` and a close function to
 * the countdown component. That component calls `finished` once when the time runs out and the
 * close function a moment later; the close button calls the same function, so both ways out tell
 * `closed` once and destroy the panel.
 */
#include "services/ad_video_overlay.h"

#include <cmath>

#include <algorithm>
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace {

// The box is 1.6 times the font size high, 89.6 for size 56. The text takes no presses, so the X
// does not block the close button under it.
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

// Counts the video down in real time, pays at its end and, after showing
// that the reward is earned for a moment, closes the panel by itself. It runs
// on its own frames rather than on tweens: the reward often starts a new
// level, which kills every tween of the game.
class VideoCountdown : public engine::Component {
public:
    float left = 0;
    float closeAfter = AdVideoOverlay::kEarnedSeconds;
    engine::Handle<engine::ui::Text> countdown;
    std::function<void()> finished, close;

    void Start() override { Show(); }
    void Update() override {
        float dt = engine::Time::unscaledDeltaTime();
        if (!paid_) {
            left -= dt;
            Show();
            if (left > 0) return;
            // Set before `finished` runs, so that the reward is paid once whatever the call sets
            // off.
            paid_ = true;
            if (auto* c = countdown.get()) c->SetText("Reward earned!");
            if (finished) finished();
            return;
        }
        closeAfter -= dt;
        if (closeAfter <= 0 && close) {
            // Run from a local copy, since the call destroys the panel and with it the component
            // that holds `close`.
            auto c = close;
            close = nullptr;
            c();  // destroys this panel
        }
    }

private:
    void Show() {
        if (paid_) return;
        // Rounded up, so 4.2 s left reads 5, and a negative remainder reads 0.
        if (auto* c = countdown.get())
            c->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f)))));
    }
    bool paid_ = false;
};

}  // namespace

void AdVideoOverlay::Present(double seconds, std::function<void()> finished, std::function<void()> closed) {
    if (auto* old = panel_.get()) engine::Destroy(old);
    engine::GameObject* root = engine::CreateObject("RewardedVideo");
    // The reward may start a new level, and the panel must outlast that to show its message and
    // close itself.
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
    crt.SetSizeDelta({150, 150});
    closeObj->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.9f});
    auto* closeButton = closeObj->AddComponent<engine::ui::Button>();
    engine::ui::Text* x = Label(closeObj, "X", {0, 0}, 70);
    x->SetText("X");
    x->SetColor({0.17f, 0.14f, 0.25f, 1});
    engine::ui::RectOf(*x->gameObject()).SetSizeDelta({150, 150});

    panel_ = root;
    open_ = root;
    auto* run = root->AddComponent<VideoCountdown>();
    run->left = static_cast<float>(seconds);
    run->countdown = count;
    engine::Handle<engine::GameObject> panel = root;
    // Shared because `close` is copied into both the countdown and the button: a flag held by
    // value would let each copy tell `closed`.
    auto done = std::make_shared<bool>(false);  // `closed` has been told
    auto close = [panel, closed, done] {
        if (*done) return;
        *done = true;
        if (closed) closed();
        if (auto* p = panel.get()) engine::Destroy(p);
    };
    run->finished = finished;
    run->close = close;
    closeButton->onClick.AddListener(close);
}
