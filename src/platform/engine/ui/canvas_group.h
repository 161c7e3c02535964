#pragma once
// Settings shared by a whole subtree of UI elements: an alpha that multiplies
// the colours of everything below, whether the controls below react, and
// whether the elements below can be hit by the pointer at all. Groups nest;
// one with `ignoreParentGroups` starts afresh.
#include "platform/engine/colorable.h"
#include "platform/engine/core/object.h"

namespace engine::ui {

class CanvasGroup final : public Component, public Colorable {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Alpha fades through the tint interface (red, green and blue read as white).
    Color color() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }

    // What the groups on `obj` and above it allow, enabled groups only.
    static float AlphaAt(const GameObject& obj);
    static bool InteractableAt(const GameObject& obj);
    static bool BlocksRaycastsAt(const GameObject& obj);
};

}  // namespace engine::ui
