#pragma once
// A laser beam from an emitter that reflects off the level's surfaces and
// stops inside the character. The beam is recomputed every frame until it
// reaches the character; then it stays put and its collider, reaching into
// the character, makes the catch through the contact rule.
#include <cstdint>
#include <vector>

#include "level_objects/pose_cache.h"
#include "level_objects/traps/trap.h"

namespace engine {
class EdgeCollider2D;
class LineRenderer;
}  // namespace engine

class TrapLazer : public Trap {
public:
    engine::Handle<engine::GameObject> startpoint;      // where the beam starts
    engine::Handle<engine::GameObject> directionpoint;  // the beam leaves towards this point
    engine::Handle<engine::EdgeCollider2D> edgeCollider2D;
    engine::Handle<engine::LineRenderer> lineRenderer;  // on the trap's own object
    std::vector<engine::Vec2> targets;                  // the beam's points, start first
    float maxLength = 20;                               // reach of one segment
    int maxpoint = 2;                                   // reflection limit
    int32_t layerMask = -1;                             // kept for the templates; the rays use no filter
    bool isShoot = false;

    // How far the beam's end reaches into the character.
    static constexpr float kIntoCharacter = 0.5f;
    // A reflected segment starts this far off the surface it left.
    static constexpr float kOffSurface = 0.01f;

    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
    void Update() override;

    // One beam segment from `start` along `direction`, reflecting on.
    void Shoot(engine::Vec2 start, engine::Vec2 direction);
    void RenderLine();
    // The beam once, with one reflection and no stop on the character (for previews).
    void ShowLaze();
    // A straight beam towards `directionpoint`, collider left as it is (for previews).
    void Shoot();

private:
    struct Hit {
        bool hit = false;
        bool character = false;
        engine::Vec2 point, normal;
        float distance = 0;
    };
    // The first thing the ray meets that stops a beam: a solid collider or
    // the character. Triggers (other traps, pickups, the beam itself) let it through.
    Hit Cast(engine::Vec2 start, engine::Vec2 direction, float length) const;
    std::vector<engine::Vec2> colliderPoints_;  // kept from frame to frame: no allocation per frame
};
