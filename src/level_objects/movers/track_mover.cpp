/*
 * Moves an object back and forth along a list of points while the game is live. InIt builds the
 * list and puts the object on the first point; each Update turns it if asked, picks the next
 * target on arrival and takes one step. Here and StepTo are the overridable ends of that loop:
 * MoveObject writes the transform, MovePosition drives a rigid body if it has one.
 */
#include "level_objects/movers/track_mover.h"

#include <cmath>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/render/sprite_renderer.h"
#include "shell/core/utils.h"

HH_COMPONENT(MoveObject, "MoveObject",
             .Field("pos0", &MoveObject::pos0, engine::Required)
                 .Field("pos1", &MoveObject::pos1, engine::Required)
                 .Field("isFacing", &MoveObject::isFacing)
                 .Field("noRepeat", &MoveObject::noRepeat));
HH_COMPONENT(MovePosition, "MovePosition",
             .Field("pos0", &MovePosition::pos0, engine::Required)
                 .Field("pos1", &MovePosition::pos1, engine::Required)
                 .Field("isFacing", &MovePosition::isFacing)
                 .Field("noRepeat", &MovePosition::noRepeat));

void TrackMover::InIt() {
    // A missing pos0 falls back to the object's own place and a missing pos1 to the first point,
    // which leaves the object standing still.
    engine::Vec2 a = pos0 ? pos0->transform().position().xy() : transform().position().xy();
    engine::Vec2 b = pos1 ? pos1->transform().position().xy() : a;
    Tagets = {a, b};
    taget = Tagets[1];
    index = 0;
    Snap(Tagets[0]);
    forward = true;
    isMove = true;
}

void TrackMover::Snap(engine::Vec2 p) {
    transform().SetPosition({p.x, p.y, 0});
    // Kept in step with the transform because a mover with a body measures from placed_.
    placed_ = p;
}

engine::Vec2 TrackMover::Here() const { return transform().position().xy(); }

void TrackMover::ReachEnd(bool atLast) {
    if (noRepeat) {
        isMove = false;
        Stopped();
    }
    forward = !atLast;
}

void TrackMover::Update() {
    if (!GameController::Live() || !isMove || Tagets.size() < 2) return;
    const int last = static_cast<int>(Tagets.size()) - 1;
    engine::Vec2 here = Here();

    if (isFacing) {
        engine::Vec2 d = taget - here;
        if (d.x != 0 || d.y != 0) transform().SetRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
        // A target to the left turns the object by about 180 degrees, which would leave it upside
        // down; the negative y scale turns it upright again.
        transform().SetLocalScale({1, taget.x - here.x > 0 ? 1.0f : -1.0f, 1});
    }

    if (engine::Vec2::Distance(here, taget) < kArrived) {
        if (forward) {
            // With two points, index goes 0 to 1, which is the last, so the target becomes point 0
            // and the direction reverses. The other branch serves longer lists.
            if (++index == last) {
                Snap(Tagets[last]);
                index = last;
                taget = Tagets[last - 1];
                ReachEnd(true);
            } else {
                taget = Tagets[index + 1];
            }
        } else {
            if (--index == 0) {
                Snap(Tagets[0]);
                index = 0;
                taget = Tagets[1];
                ReachEnd(false);
            } else {
                taget = Tagets[index - 1];
            }
        }
        // A one-way trip ends on its last point, not a step back from it.
        if (!isMove) return;
        here = Here();
    }

    float step = kSpeed * engine::Time::deltaTime();
    engine::Vec2 d = taget - here;
    float len = d.Length();
    // Clamps the final step onto the target; the zero test keeps the division from running on an
    // empty gap.
    engine::Vec2 to = len <= step || len == 0 ? taget : here + d * (step / len);
    StepTo(to);
}

void MoveObject::StepTo(engine::Vec2 to) { transform().SetPosition({to.x, to.y, 0}); }

void MovePosition::Awake() {
    rigidbody = GetComponent<engine::Rigidbody2D>();
    TrackMover::Awake();
}

// With a body, the next step starts from the last requested point, so it does not rely on the
// transform having caught up.
engine::Vec2 MovePosition::Here() const { return rigidbody ? placed_ : TrackMover::Here(); }

void MovePosition::StepTo(engine::Vec2 to) {
    placed_ = to;
    if (auto* rb = rigidbody.get())
        rb->MovePosition(to);
    else
        transform().SetPosition({to.x, to.y, 0});
}

void MovePosition::Stopped() {
    // Reached only on a one-way trip, whose end fades the sprite out.
    Utils::FadeSpriteRenderer(GetComponent<engine::SpriteRenderer>(), kFadeTime, false, {});
}
