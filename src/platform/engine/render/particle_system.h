#pragma once
// A simple particle effect: particles are emitted at a steady rate and in
// timed bursts from a circle around the object, fly off in a cone of
// directions, fall under their own gravity and change colour and size over
// their life; each is a sprite (a plain square without one). All the
// randomness comes from engine::Random, so a seeded run repeats exactly.
//
// Play starts a cycle of `duration` seconds (or resumes a paused one),
// repeated when looping; Pause freezes the particles where they are; Stop
// ends the emission and lets the living particles finish (or clears them).
//
// Template fields: "sprite", "duration" (5), "looping" (true),
// "playOnAwake" (true), "emissionRate" (particles per second, 10), "bursts"
// (list of [time, count]), "maxParticles" (200), "startLifetime",
// "startSpeed", "startSize", "startRotation" (degrees), "angularVelocity"
// (degrees per second) (each a [min, max] range), "startColor", "endColor"
// (multiplies the colour by the end of a life, white keeps it), "endSize"
// (size factor by the end of a life, 1), "gravity" (world units/s²),
// "direction" (degrees, 90 = up), "spread" (degrees of the cone, 360 = every
// way), "radius", "worldSpace" (true: particles stay where they were emitted
// when the object moves), "unscaledTime" (false), "sortingOrder".
#include <string>
#include <vector>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/drawable.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 0;
};

template <>
struct FieldCodec<ParticleBurst> {
    static std::string Kind() { return "burst"; }
    static void Read(ParticleBurst& b, const Json& j, FieldContext& ctx);
};

class ParticleSystem : public DrawableComponent {
public:
    struct Particle {
        Vec2 position;  // world, or local to the object when not worldSpace
        Vec2 velocity;
        float rotation = 0, angularVelocity = 0;
        float size = 1;
        float age = 0, lifetime = 1;
        Color color;
    };

    void Play();
    void Pause();
    // Ends the emission; with `clear` the living particles go at once too.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances the effect by `dt` seconds as a frame would.
    void Simulate(float dt);

    // Playing: emitting or with particles alive, and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string path) { sprite_ = std::move(path); }
    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Settings (template fields), open to code for effects built in place.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float emissionRate = 10;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 200;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{1, 2};
    Vec2 startSize{0.2f, 0.2f};
    Vec2 startRotation{0, 0};
    Vec2 angularVelocity{0, 0};
    Color startColor = Color::White();
    Color endColor = Color::White();
    float endSize = 1;
    Vec2 gravity{0, 0};
    float direction = 90;
    float spread = 360;
    float radius = 0;
    bool worldSpace = true;
    bool unscaledTime = false;

    void Start() override;
    void Update() override;
    void Draw(RenderContext& ctx) override;

    static bool DeclareType();

private:
    void Spawn();

    std::string sprite_;
    int sortingOrder_ = 0;
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false, emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;  // part of a particle owed to the rate
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
