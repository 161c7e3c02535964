/*
 * Shows one toast at a time by instantiating a template, filling in its label, anchoring its panel
 * and scheduling its removal. `currentClone` links one call to the next, so that a new message can
 * remove the toast still on screen.
 */
#include "services/toast_util.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"
#include "shell/core/resources_cache.h"

void ToastUtil::ShowMessage(const std::string& msg, Position position, float time) {
    if (!useToastUtil) return;
    // The old toast goes before the template is loaded, so it disappears even when the new one
    // cannot be shown.
    if (auto* old = currentClone.get()) engine::Engine::Current().scene().DestroyImmediate(old);
    auto asset = ResourcesCache::Load<engine::TemplateAsset>("ToastUtil/Message");
    engine::GameObject* clone = asset ? engine::templates::Instantiate(*asset, nullptr) : nullptr;
    if (!clone) {
        engine::log::Warning("toast \"{}\" not shown: no toast template", msg);
        return;
    }
    // The overlay's first child is the panel; the panel's first child holds the label.
    engine::Transform* panel = clone->transform().GetChild(0);
    // Each level is checked for null, so a template with fewer levels still appears, only without
    // its text.
    engine::Transform* holder = panel ? panel->GetChild(0) : nullptr;
    engine::Transform* labelObj = holder ? holder->GetChild(0) : nullptr;
    if (auto* label = labelObj ? labelObj->gameObject()->GetComponent<engine::ui::Text>() : nullptr)
        label->SetText(msg);
    if (panel) SetPosition(panel->gameObject(), position);
    currentClone = clone;
    RemoveClone(clone, time);
}

void ToastUtil::SetPosition(engine::GameObject* obj, Position position) {
    if (!useToastUtil || !obj) return;
    auto* rect = obj->GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    engine::Vec2 anchor, offset;
    switch (position) {
        case Position::Top:
            anchor = {0.5f, 1};
            offset = {0.5f, -100};
            break;
        case Position::Center:
            anchor = {0.5f, 0.5f};
            offset = {0.5f, 0};
            break;
        case Position::Bottom:
            anchor = {0.5f, 0};
            offset = {0.5f, 100};
            break;
        default: return;
    }
    // Both anchors get the same point, so the panel is placed relative to it without stretching.
    // Top pairs anchor height 1 with offset -100 and Bottom pairs 0 with +100, each moving the
    // panel inwards from its edge.
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(offset);
}

void ToastUtil::RemoveClone(engine::GameObject* clone, float time) {
    if (!useToastUtil) return;
    engine::Handle<engine::GameObject> h = clone;
    // The timer holds a handle to its own clone, not `currentClone`: if that toast was replaced
    // early, the lookup gives null and the newer toast keeps its full time.
    tween::DelayedCall(time, [h] {
        if (auto* c = h.get()) engine::Destroy(c);
    }).SetUpdate(false);
}
