/*
 * Traces a beam as a list of points and gives that list to both a line renderer and an edge
 * collider. Update puts the start in targets, then Shoot adds a point per segment, asking Cast
 * what stops the ray, until the beam ends and RenderLine passes the points on. Reaching the
 * character clears isShoot, which ends the updates. ShowLaze and the Shoot without arguments draw
 * a beam outside that cycle.
 */
#include "level_objects/traps/trap_lazer.h"

#include "gameplay/game_controller.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"

static const bool kLazerRegistered = (DeclareTrap<TrapLazer>("TrapLazer")
                                          .Field("startpoint", &TrapLazer::startpoint, engine::Required)
                                          .Field("directionpoint", &TrapLazer::directionpoint, engine::Required)
                                          .Field("edgeCollider2D", &TrapLazer::edgeCollider2D, engine::Required)
                                          .Field("maxLength", &TrapLazer::maxLength)
                                          .Field("maxpoint", &TrapLazer::maxpoint)
                                          .Field("layerMask", &TrapLazer::layerMask)
                                          .Done(),
                                      true);

namespace {
engine::Vec2 Pos(const engine::GameObject* o) { return o ? o->transform().position().xy() : engine::Vec2{}; }
}  // namespace

void TrapLazer::Awake() {
    Trap::Awake();
    trapType = TrapType::Lazer;
    isShoot = true;
    lineRenderer = GetComponent<engine::LineRenderer>();
}

void TrapLazer::ActiveTrap() { Trap::ActiveTrap(); }
void TrapLazer::Deactivate() { Trap::Deactivate(); }

void TrapLazer::Update() {
    if (!GameController::Live() || !isActivated || !isShoot || !startpoint || !directionpoint) return;
    engine::Vec2 start = Pos(startpoint.get());
    targets.clear();
    targets.push_back(start);
    Shoot(start, Pos(directionpoint.get()) - start);
}

TrapLazer::Hit TrapLazer::Cast(engine::Vec2 start, engine::Vec2 direction, float length) const {
    Hit out;
    for (const auto& h : engine::Physics2D::RaycastAll(start, direction, length)) {
        const engine::Collider2D* c = h.collider;
        // The beam's own collider still lies where the last RenderLine put it, along the ray, so
        // it is passed over or the beam would stop on itself.
        if (!c || c == edgeCollider2D.get()) continue;
        bool character = IsCharacter(*c);
        if (c->isTrigger && !character) continue;
        out = {true, character, h.point, h.normal, h.distance};
        break;
    }
    return out;
}

// Needs targets to hold the start point already, since it adds just the segment ends. A zero
// direction leaves the beam as that single point.
void TrapLazer::Shoot(engine::Vec2 start, engine::Vec2 direction) {
    engine::Vec2 unit = direction.Normalized();
    if (unit.SqrLength() == 0) {
        RenderLine();
        return;
    }
    // Iterative, but the same as shooting each reflected segment in turn.
    while (true) {
        Hit hit = Cast(start, unit, maxLength);
        if (!hit.hit) {
            targets.push_back(start + unit * maxLength);
            RenderLine();
            return;
        }
        if (hit.character) {
            // A character hit 3 units along the segment puts the end at 3.5, so the collider built
            // from these points overlaps the character. With isShoot off, Update returns early and
            // the points stay.
            targets.push_back(start + unit * (hit.distance + kIntoCharacter));
            RenderLine();
            isShoot = false;
            return;
        }
        targets.push_back(hit.point);
        // The count includes the start. With maxpoint 2, the first hit makes 2 points and the beam
        // reflects; the second makes 3 and the beam ends, so it reflects once. As each pass adds a
        // point, this test also ends the loop between two facing surfaces.
        if (static_cast<int>(targets.size()) > maxpoint) {
            RenderLine();
            return;
        }
        unit = engine::Vec2::Reflect(unit, hit.normal).Normalized();
        // Starting on the surface itself, the next ray could hit it again at distance 0. targets
        // keeps the true hit point, so the drawn line has no gap.
        start = hit.point + unit * kOffSurface;
    }
}

void TrapLazer::RenderLine() {
    if (auto* line = lineRenderer.get()) {
        // A line in its own space gets each point through its transform (the
        // same matrix for all of them).
        engine::Affine2 toLocal;
        float z = 0;
        bool local = !line->useWorldSpace();
        if (local) {
            toLocal = line->transform().WorldToLocal();
            z = line->transform().position().z;
        }
        auto point = [&](engine::Vec2 p) {
            return local ? engine::Vec3(toLocal.Apply(p), 0.0f - z) : engine::Vec3(p.x, p.y, 0);
        };
        int n = static_cast<int>(targets.size());
        // With an unchanged number of points they are overwritten in place, without building a new
        // vector.
        if (line->positionCount() == n) {
            for (int i = 0; i < n; ++i) line->SetPosition(i, point(targets[static_cast<size_t>(i)]));
        } else {
            std::vector<engine::Vec3> points;
            points.reserve(targets.size());
            for (engine::Vec2 p : targets) points.push_back(point(p));
            line->SetPositions(std::move(points));
        }
    }
    if (auto* edge = edgeCollider2D.get()) {
        // The collider takes points in its own object's space.
        engine::Affine2 toLocal = edge->transform().WorldToLocal();
        colliderPoints_.clear();
        for (engine::Vec2 p : targets) colliderPoints_.push_back(toLocal.Apply(p));
        edge->SetPoints(colliderPoints_);
    }
}

void TrapLazer::ShowLaze() {
    if (!isActivated || !startpoint || !directionpoint) return;
    engine::Vec2 start = Pos(startpoint.get());
    engine::Vec2 unit = (Pos(directionpoint.get()) - start).Normalized();
    targets = {start};
    // A plain Raycast instead of Cast: the rules for triggers, the beam's own collider and the
    // character are not applied to this beam.
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(start, unit, maxLength);
    if (!hit) {
        targets.push_back(start + unit * maxLength);
    } else {
        targets.push_back(hit.point);
        engine::Vec2 bounce = engine::Vec2::Reflect(unit, hit.normal).Normalized();
        engine::Vec2 from = hit.point + bounce * 0.1f;
        engine::RaycastHit2D second = engine::Physics2D::Raycast(from, bounce, maxLength);
        targets.push_back(second ? second.point : hit.point + bounce * maxLength);
    }
    RenderLine();
}

void TrapLazer::Shoot() {
    // Fetched again so that this works even if Awake has not run.
    lineRenderer = GetComponent<engine::LineRenderer>();
    if (!startpoint || !directionpoint) return;
    engine::Vec2 start = Pos(startpoint.get());
    engine::Vec2 end = start + (Pos(directionpoint.get()) - start).Normalized() * maxLength;
    if (auto* line = lineRenderer.get()) line->SetPositions({{start.x, start.y, 0}, {end.x, end.y, 0}});
}
