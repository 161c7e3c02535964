#pragma once
// Settings shared by a whole subtree of UI elements: an alpha that multiplies
// the colours of everything below, whether the controls below react, and
// whether the elements below can be hit by the pointer at all. Groups nest;
// one with `ignoreParentGroups` starts afresh.
#include <array>
#include <cstdint>

#include "platform/engine/colorable.h"
#include "platform/engine/core/object.h"

namespace engine::ui {

class CanvasGroup final : public Component, public Colorable {
public:
    CanvasGroup();
    ~CanvasGroup() override;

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

    // Counts the groups made and freed.
    static uint64_t epoch();
};

// InteractableAt for one object, for a control that asks every frame. The
// answer is kept with what it was found from: the object's place in the
// hierarchy (its Transform's version, which moves with any re-parenting up
// the chain), the groups made or freed anywhere, and every group the walk
// met with its settings; it is found afresh once any of them changed.
class InteractableCache {
public:
    bool Get(const GameObject& obj);

private:
    struct Seen {
        const CanvasGroup* group;
        bool enabled, interactable, ignoreParentGroups;
    };
    bool StillHolds(const GameObject& obj) const;
    const GameObject* object_ = nullptr;
    unsigned version_ = 0;
    uint64_t epoch_ = 0;  // 0: nothing kept
    bool value_ = true;
    int seenCount_ = 0;
    std::array<Seen, 4> seen_{};
};

}  // namespace engine::ui
