#pragma once
// Internal to the physics: whether moving a Box2D body to a pose would change
// anything at all, read from Box2D's own state.
#include <box2d/box2d.h>

namespace engine {

// Whether b2Body::SetTransform(position, angle) would leave the body, its
// fixtures and the broad phase exactly as they are: the same pose to the bit,
// nothing left of a step's sweep, and every broad-phase box where that call
// would put it without re-inserting it. Game code writes a hand's turn back
// every frame while the character rests; such a write then costs Box2D nothing.
bool SetTransformChangesNothing(const b2Body& body, b2Vec2 position, float angle);

// What SetTransform reads and writes, for the tests that hold the above to it.
const b2Sweep& SweepOf(const b2Body& body);
const b2FixtureProxy* ProxiesOf(const b2Fixture& fixture, int& count);

}  // namespace engine
