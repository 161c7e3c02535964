#pragma once
// Settings shared by a whole subtree of UI elements: an alpha that multiplies
// the colours of everything below, whether the controls below react, and
// whether the elements below can be hit by the pointer at all. Groups nest;
// one with `ignoreParentGroups` starts afresh.
#include <atomic>
#include <cstdint>

#include "platform/engine/colorable.h"
#include "platform/engine/core/object.h"

namespace engine::ui {

class CanvasGroup final : public Component, public Colorable {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    // Template fields "alpha", "interactable", "blocksRaycasts" and
    // "ignoreParentGroups". The two that decide whether the controls below
    // react are written through setters, so that a control knows when nothing changed.
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value);

    void OnEnable() override;
    void OnDisable() override;

    // Alpha fades through the tint interface (red, green and blue read as white).
    Color color() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }

    // What the groups on `obj` and above it allow, enabled groups only.
    static float AlphaAt(const GameObject& obj);
    static bool InteractableAt(const GameObject& obj);
    static bool BlocksRaycastsAt(const GameObject& obj);

    // Counts the groups made and freed, enabled and disabled, and the
    // changes of their interactable and ignoreParentGroups.
    static uint64_t epoch() { return epoch_.load(std::memory_order_relaxed); }

    // Registers the type and its fields (a member function, so it reaches them).
    static bool DeclareType();

private:
    static void BumpEpoch() { epoch_.fetch_add(1, std::memory_order_relaxed); }
    // Starts at 1 so that a cache's 0 means "nothing kept". Atomic only so
    // that a group made off the main thread cannot tear it.
    static inline std::atomic<uint64_t> epoch_{1};
    // Template writes land here directly: they are made on a group being
    // built, whose enabling is counted.
    bool interactable_ = true;
    bool ignoreParentGroups_ = false;
};

// InteractableAt for one object, for a control that asks every frame. The
// answer is kept with what it was found from: the object's place in the
// hierarchy (its Transform's version, which moves with any re-parenting up
// the chain) and the groups' epoch; it is found afresh once either changed.
// A group enabled or disabled on an inactive object is not counted: the
// control below it, inactive as well, calls Forget when it is enabled again.
class InteractableCache {
public:
    bool Get(const GameObject& obj) {
        if (epoch_ == CanvasGroup::epoch() && object_ == &obj && version_ == obj.transform().version()) return value_;
        return Find(obj);
    }
    void Forget() { epoch_ = 0; }

private:
    bool Find(const GameObject& obj);
    const GameObject* object_ = nullptr;
    unsigned version_ = 0;
    uint64_t epoch_ = 0;  // 0: nothing kept
    bool value_ = true;
};

}  // namespace engine::ui
