#pragma once
// The traps page of the contact sheet: every trap kind in a play-scene tile,
// waiting, catching and defeated, built from the prefabs the levels place.
namespace engine {
class Engine;
}

// Builds the page in the running engine's scene (a view 40 units tall) and
// runs it on until every state shows.
void BuildTrapSheet(engine::Engine& e, float left, float right, float top);
