#pragma once
// What the two moving-platform components share: a two-point track walked at
// 1 unit per second while level play is live, shuttling or one-way, the
// object optionally turned to face where it is going. The components differ
// only in how a step moves the object and in what a one-way stop does.
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody2D;
}

class TrackMover : public engine::Component {
public:
    engine::Handle<engine::GameObject> pos0, pos1;
    bool isFacing = false;
    bool noRepeat = false;
    int index = 0;
    bool forward = true;
    bool isMove = false;
    engine::Vec2 taget;
    std::vector<engine::Vec2> Tagets;

    void Awake() override { InIt(); }
    void Update() override;

    static constexpr float kSpeed = 1.0f;       // world units per second
    static constexpr float kArrived = 0.0001f;  // closer than this counts as there

protected:
    // Where the object stands now.
    virtual engine::Vec2 Here() const;
    // Moves the object one step to `to`.
    virtual void StepTo(engine::Vec2 to) = 0;
    // A one-way trip has reached its end.
    virtual void Stopped() {}

private:
    void InIt();
    void Snap(engine::Vec2 p);
    void ReachEnd(bool atLast);

protected:
    // Where the object is, or will be after the next physics step when a
    // body is moving it: frames and physics steps do not keep step, and a
    // body asked twice before a step would otherwise lose the first move.
    engine::Vec2 placed_;
};

// Moves its object by setting its position.
class MoveObject : public TrackMover {
protected:
    void StepTo(engine::Vec2 to) override;
};

// Moves its object through the object's 2D rigid body (the body moves there
// in the next physics step); a one-way trip fades the object's sprite out at
// its end.
class MovePosition : public TrackMover {
public:
    engine::Handle<engine::Rigidbody2D> rigidbody;
    engine::Vec2 Here() const override;
    void Awake() override;
    static constexpr float kFadeTime = 0.2f;

protected:
    void StepTo(engine::Vec2 to) override;
    void Stopped() override;
};
