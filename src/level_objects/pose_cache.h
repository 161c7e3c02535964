#pragma once
// Writing a world pose walks the parent chain and counts as a change of the
// transform (its version moves, physics looks at it again), even when the
// value is the one already there. Game code writes the same pose again every
// physics step while nothing moves (a hand resting on its node). A world pose
// depends on the object's own local value and on its parent chain only; a
// transform's version moves with every change of it and of any parent above
// it. So a parent at the same version, with the same local value below it,
// leaves the object where that write put it.
#include <cstring>

#include "platform/engine/core/object.h"

// The parent chain a transform hangs from, as seen at one moment.
class ParentChainMark {
public:
    void Mark(const engine::Transform& t) {
        const engine::Transform* p = t.parent();
        hasParent_ = p != nullptr;
        parent_ = p ? p->gameObject() : nullptr;
        parentVersion_ = p ? p->version() : 0;
    }
    // The same parent object (not only one at the same address), unchanged.
    bool Same(const engine::Transform& t) const {
        const engine::Transform* p = t.parent();
        if (!p) return !hasParent_;
        return hasParent_ && p->version() == parentVersion_ && parent_.get() == p->gameObject();
    }

private:
    bool hasParent_ = false;
    engine::Handle<const engine::GameObject> parent_;
    unsigned parentVersion_ = 0;
};

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Writes a world position or rotation unless the very same value (bit for
// bit) was written last, the chain above is as it was then and the local
// value is still the one that write left: the write would change nothing.
// For a transform that lives as long as the writer: its holder's own, or a
// part of the same template.
class PoseWriter {
public:
    void SetPosition(engine::Transform& t, engine::Vec3 p) {
        if (&t == positionOf_ && SameBits(p, position_) && SameBits(t.localPosition(), localPosition_) &&
            positionChain_.Same(t))
            return;
        t.SetPosition(p);
        positionOf_ = &t;
        position_ = p;
        localPosition_ = t.localPosition();
        positionChain_.Mark(t);
    }
    void SetRotation(engine::Transform& t, float degrees) {
        if (&t == rotationOf_ && SameBits(degrees, rotation_) && SameBits(t.localRotation(), localRotation_) &&
            rotationChain_.Same(t))
            return;
        t.SetRotation(degrees);
        rotationOf_ = &t;
        rotation_ = degrees;
        localRotation_ = t.localRotation();
        rotationChain_.Mark(t);
    }

private:
    const engine::Transform* positionOf_ = nullptr;
    engine::Vec3 position_{}, localPosition_{};
    ParentChainMark positionChain_;
    const engine::Transform* rotationOf_ = nullptr;
    float rotation_ = 0, localRotation_ = 0;
    ParentChainMark rotationChain_;
};
