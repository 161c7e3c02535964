/*
 * Runs and draws a set of short-lived particles for one component. Update hands the frame's time
 * to Simulate, which moves the living particles, drops the dead ones and then calls Spawn for what
 * the bursts and the steady rate owe; Draw turns the particles into one batch of quads. Three
 * flags steer this: playing_ lets Simulate run, paused_ holds it, and emitting_ lets it add new
 * particles. After Stop, playing_ outlasts emitting_ until the last particle is gone.
 */
#include "platform/engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"

namespace engine {

void FieldCodec<ParticleBurst>::Read(ParticleBurst& b, const Json& j, FieldContext&) {
    // [time, count] or {"time": t, "count": n}.
    const Json* t = nullptr;
    const Json* n = nullptr;
    if (j.is_array() && j.size() == 2) {
        t = &j[0];
        n = &j[1];
    } else if (j.is_object() && j.contains("time") && j.contains("count") && j.size() == 2) {
        t = &j["time"];
        n = &j["count"];
    }
    // The count must be stored as a JSON integer, so [1, 20] passes and [1, 20.0] is refused.
    if (!t || !t->is_number() || !n || !n->is_number_integer())
        throw FieldError("expected a burst [time, count] or {\"time\": seconds, \"count\": particles}");
    b.time = ReadFloatField(*t);
    b.count = ReadIntField(*n);
}

bool ParticleSystem::DeclareType() {
    HH_COMPONENT(ParticleSystem, "ParticleSystem",
                 .Field("sprite", &ParticleSystem::sprite_)
                     .Field("duration", &ParticleSystem::duration)
                     .Field("looping", &ParticleSystem::looping)
                     .Field("playOnAwake", &ParticleSystem::playOnAwake)
                     .Field("emissionRate", &ParticleSystem::emissionRate)
                     .Field("bursts", &ParticleSystem::bursts)
                     .Field("maxParticles", &ParticleSystem::maxParticles)
                     .Field("startLifetime", &ParticleSystem::startLifetime)
                     .Field("startSpeed", &ParticleSystem::startSpeed)
                     .Field("startSize", &ParticleSystem::startSize)
                     .Field("startRotation", &ParticleSystem::startRotation)
                     .Field("angularVelocity", &ParticleSystem::angularVelocity)
                     .Field("startColor", &ParticleSystem::startColor)
                     .Field("endColor", &ParticleSystem::endColor)
                     .Field("endSize", &ParticleSystem::endSize)
                     .Field("gravity", &ParticleSystem::gravity)
                     .Field("direction", &ParticleSystem::direction)
                     .Field("spread", &ParticleSystem::spread)
                     .Field("radius", &ParticleSystem::radius)
                     .Field("worldSpace", &ParticleSystem::worldSpace)
                     .Field("unscaledTime", &ParticleSystem::unscaledTime)
                     .Field("sortingOrder", &ParticleSystem::sortingOrder_));
    return true;
}
// Initialising this constant is what runs the declaration, before any code here is called by hand.
static const bool kParticleSystemDeclared = ParticleSystem::DeclareType();

void ParticleSystem::Start() {
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() { Simulate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

// Resuming keeps time_ and emitCarry_. A fresh start resets both but leaves living particles
// alone, so playing again after Stop mixes old and new ones.
void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    paused_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

// Setting playing_ without emitting_ lets Simulate move and retire these particles without
// starting the steady rate or the bursts.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::Spawn() {
    // At the cap new particles are dropped, not queued; the rate does not make up for them later.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // With direction 90 and spread 60 the angle falls between 60 and 120 degrees.
    float angle = direction + Random::Range(-spread * 0.5f, spread * 0.5f);
    if (worldSpace && gameObject()) angle += transform().rotation();
    float speed = Random::Range(startSpeed.x, startSpeed.y);
    Vec2 offset;
    if (radius > 0) {
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half
        // the radius, and that inner circle holds a quarter of the area. Without it they would
        // crowd the centre.
        float r = radius * std::sqrt(Random::Value());
        float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
        offset = {std::cos(a) * r, std::sin(a) * r};
    }
    p.position = worldSpace && gameObject() ? transform().position().xy() + offset : offset;
    p.velocity = Vec2{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)} * speed;
    // The lower bound keeps the age / lifetime division in Draw away from zero.
    p.lifetime = std::max(Random::Range(startLifetime.x, startLifetime.y), 1e-3f);
    p.size = Random::Range(startSize.x, startSize.y);
    p.rotation = Random::Range(startRotation.x, startRotation.y);
    p.angularVelocity = Random::Range(angularVelocity.x, angularVelocity.y);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ || paused_ || dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // The dead go before emission, so their places under maxParticles are free for this step's
    // newcomers, which start at age 0 and first move in the next step.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());

    if (emitting_) {
        const float cycle = std::max(duration, 0.01f);
        float from = time_, to = time_ + dt;
        // Each pass handles one stretch of a cycle, so a long step can cross several. With
        // duration 5, time_ 4.9 and dt 0.3, the first pass covers 4.9 to 5, the second 0 to 0.2,
        // and time_ ends at 0.2.
        while (true) {
            float end = std::min(to, cycle);
            // The stretch includes its start and excludes its end, so no burst fires twice at a
            // boundary. A burst at time 0 fires as a cycle begins; one at or past the cycle's
            // length does not fire.
            for (const auto& b : bursts)
                if (b.time >= from && b.time < end)
                    for (int i = 0; i < b.count; ++i) Spawn();
            // Fractions carry over: at 10 per second a step of 0.25 owes 2.5, emits 2 and keeps
            // 0.5, and the next such step emits 3.
            emitCarry_ += emissionRate * (end - from);
            int n = static_cast<int>(std::floor(emitCarry_));
            emitCarry_ -= n;
            for (int i = 0; i < n; ++i) Spawn();
            if (to < cycle) {
                time_ = to;
                break;
            }
            if (!looping) {
                time_ = cycle;
                emitting_ = false;
                break;
            }
            to -= cycle;
            from = 0;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    Affine2 toWorld = worldSpace ? Affine2{} : transform().LocalToWorld();
    // The determinant is the area factor, so its root is an average length factor: scales of 2 and
    // 8 give 4.
    float scale = worldSpace ? 1.0f : std::sqrt(std::fabs(toWorld.Determinant()));
    float largest = 0;
    // A size runs from p.size to p.size * endSize, so the larger end bounds it. One texture, sized
    // for the largest particle, serves them all.
    for (auto& p : particles_) largest = std::max(largest, p.size * std::max(1.0f, endSize));
    Texture* texture = nullptr;
    if (!sprite_.empty()) {
        int side = std::max(1, static_cast<int>(std::ceil(largest * scale * ctx.pixelsPerUnit())));
        texture = ctx.GetTexture(sprite_, side, side);
        if (!texture) return;
    }
    vertices_.clear();
    indices_.clear();
    for (auto& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color c = p.color * Color::Lerp(Color::White(), endColor, t);
        if (c.a <= 0) continue;
        float half = p.size * mathf::Lerp(1.0f, endSize, t) * 0.5f;
        float r = p.rotation * kDeg2Rad, cs = std::cos(r) * half, sn = std::sin(r) * half;
        // The quad's half-axes, already turned and scaled; the four corners are sums and
        // differences of them.
        Vec2 ax{cs, sn}, ay{-sn, cs};
        // Invisible particles add no vertices, so the base comes from the buffer's size and not
        // from the particle's position in the list.
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({toWorld.Apply(p.position - ax - ay), c, {0, 1}});
        vertices_.push_back({toWorld.Apply(p.position + ax - ay), c, {1, 1}});
        vertices_.push_back({toWorld.Apply(p.position + ax + ay), c, {1, 0}});
        vertices_.push_back({toWorld.Apply(p.position - ax + ay), c, {0, 0}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    if (indices_.empty()) return;
    ctx.DrawGeometry(texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

}  // namespace engine
