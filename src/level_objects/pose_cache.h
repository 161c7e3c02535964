#pragma once
// Reading a world position walks the whole parent chain, a matrix per parent,
// and writing one walks it again. Game code reads the same few transforms
// many times a frame (hands, nodes, the body) and writes the same pose again
// every physics step while nothing moves. A world position depends on the
// object's own local position and on its parent chain only; a transform's
// version moves with every change of it and of any parent above it (a
// parent's change reaches its children). So a parent at the same version,
// with the same local position below it, puts the object where it was.
#include <cmath>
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

// The world position of a transform, read through the chain only when it or
// its chain has changed since the last read (the object's own turns and
// scaling leave its position). For a transform that lives as long as the
// cache: its holder's own, or a part of the same template.
class CachedPosition {
public:
    engine::Vec3 Of(const engine::Transform& t) const {
        if (&t == transform_ && (t.version() == version_ || (SameBits(t.localPosition(), local_) && chain_.Same(t)))) {
            version_ = t.version();
            return value_;
        }
        transform_ = &t;
        version_ = t.version();
        local_ = t.localPosition();
        chain_.Mark(t);
        value_ = t.position();
        return value_;
    }
    engine::Vec3 Of(const engine::GameObject& o) const { return Of(o.transform()); }
    engine::Vec3 Of(const engine::Component& c) const { return Of(c.transform()); }

private:
    mutable const engine::Transform* transform_ = nullptr;
    mutable unsigned version_ = 0;
    mutable engine::Vec3 local_{}, value_{};
    mutable ParentChainMark chain_;
};

// Writes a world position or rotation unless the very same value (bit for
// bit) was written last, the chain above is as it was then and the local
// value is still the one that write left: the write would change nothing.
// Same lifetime rule as above.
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

// Whether `child` sits on the pivot of `parent`, its parent, so that its world
// x and y are bit for bit those of the parent (`parentWorld`, the parent's
// world position) whichever way the parent turns: a turn and a scale applied
// to a zero offset add zeros to the parent's own offset. It holds in floating
// point for finite values, and where no offset is a negative zero (which a
// positive zero added to it would turn positive).
inline bool SitsOnPivot(const engine::Transform& child, const engine::Transform& parent, engine::Vec3 parentWorld) {
    if (child.parent() != &parent) return false;
    auto plain = [](float v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); };
    engine::Vec3 offset = child.localPosition(), at = parent.localPosition(), scale = parent.localScale();
    return offset.x == 0 && offset.y == 0 && plain(at.x) && plain(at.y) && plain(parentWorld.x) &&
           plain(parentWorld.y) && std::isfinite(parent.localRotation()) && std::isfinite(scale.x) &&
           std::isfinite(scale.y);
}
