/*
 * Moves three kinds of line decoration along with the objects they belong to. The rope keeps an
 * ordered point list, from the fixed start through its corners to the moving end, and tests the
 * last stretch with line casts every frame to add or drop a corner. Line and collider are both
 * rebuilt from that list when it changes. The other two components keep no history: one derives a
 * texture offset from the clock, the other copies a position.
 */
#include "gameplay/line_visuals.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"

HH_COMPONENT(Rope, "Rope",
             .Field("player", &Rope::player, engine::Required)
                 .Field("startPos", &Rope::startPos, engine::Required)
                 .Field("rope", &Rope::rope, engine::Required)
                 .Field("edgeCollider2D", &Rope::edgeCollider2D, engine::Required)
                 .Field("collMask", &Rope::collMask));
HH_COMPONENT(LinkLineMove, "LinkLineMove");
HH_COMPONENT(LineUpdate, "LineUpdate", .Field("dot", &LineUpdate::dot).Field("target", &LineUpdate::target));

namespace {
engine::Vec2 XY(const engine::GameObject* o) { return o->transform().position().xy(); }
}  // namespace

// Starts the list with two points. Update relies on there being at least two, since it reads the
// one before the last without a check.
void Rope::Awake() {
    ropePositions.push_back(startPos->transform().position());
    ropePositions.push_back(player->transform().position());
    UpdateRope();
}

void Rope::UpdateRope() {
    rope->SetPositions(ropePositions);
    std::vector<engine::Vec2> points;
    points.reserve(ropePositions.size());
    for (const auto& p : ropePositions) points.push_back(p.xy());
    edgeCollider2D->SetPoints(points);
}

void Rope::Update() {
    engine::Vec2 end = XY(player.get());
    size_t n = ropePositions.size();
    // Wrapping: the last stretch is blocked.
    if (auto hit = engine::Physics2D::Linecast(end, ropePositions[n - 2].xy(), static_cast<uint32_t>(collMask));
        hit && hit.collider) {
        engine::Vec2 q = engine::Physics2D::ClosestPoint(hit.point, *hit.collider);
        engine::Vec2 c = hit.collider->transform().position().xy();
        engine::Vec2 out = (q - c).Normalized();
        // Pushes the corner outward from the collider's centre, past its surface. With the centre
        // at (0, 0) and the closest point at (1, 0), the corner lands at (1.2, 0).
        engine::Vec2 w = c + out * (engine::Vec2::Distance(c, q) + kCornerMargin);
        // The old end becomes the corner and a new end follows it: start, end turns into start,
        // corner, end.
        ropePositions.back() = {w.x, w.y, 0};
        ropePositions.push_back(player->transform().position());
        UpdateRope();
    }
    // Unwrapping: the way to the corner before the last is free again.
    n = ropePositions.size();
    // The size check comes first because n - 3 would wrap around with two points. Right after a
    // wrap this tests the same stretch that was just blocked, so the new corner is not removed in
    // the same frame.
    if (n > 2 && !engine::Physics2D::Linecast(end, ropePositions[n - 3].xy(), static_cast<uint32_t>(collMask))) {
        ropePositions.erase(ropePositions.end() - 2);
        UpdateRope();
    }
    // The drawn rope follows the moving end every frame.
    rope->SetPosition(rope->positionCount() - 1, player->transform().position());
}

void LinkLineMove::Start() { line = GetComponent<engine::LineRenderer>(); }

void LinkLineMove::Update() {
    if (!GameController::Live()) return;
    // Computed from the clock rather than added up, so frame rate does not matter: at 3 s the
    // offset is -1.5.
    if (auto* l = line.get()) l->SetTextureOffset({static_cast<float>(-0.5 * engine::Time::time()), 0});
}

void LineUpdate::FixedUpdate() {
    if (dot && target) dot->transform().SetPosition(target->transform().position());
}
