// Cost of one physics step of a level-sized scene through our physics layer,
// next to the same bodies stepped in a bare Box2D world built here.
//
// The scene: two kinematic hands moving on small circles, the body hanging
// from them on springs, two arm edges redrawn every step, ten static trigger
// nodes, four traps (one a moving blade), six loose props, a seesaw, a chain
// of four links and four static edges: 34 bodies. Goal: ours at most 1.15
// times the bare step.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace {

using engine::Vec2;
constexpr float kDt = engine::Engine::kFixedDeltaTime;

// Where the scene's parts are, shared by both versions.
const Vec2 kHandBase[2] = {{-1.5f, 2}, {1.5f, 2}};
// Each hand circles its base at radius 0.3 and 2 radians per second of simulated time, the second
// 1.3 radians ahead of the first. The place depends on the step number alone, so both scenes get
// identical targets.
Vec2 HandTarget(int i, int step) {
    float t = step * kDt * 2.0f + i * 1.3f;
    return kHandBase[i] + Vec2{0.3f * std::cos(t), 0.3f * std::sin(t)};
}
// Sweeps x between -3 and 3 at 1 radian per second. Step 0 gives 0.5 + 0 in the brackets, so -3 +
// 6 * 0.5 = 0: the blade starts in the middle.
Vec2 BladeTarget(int step) { return {-3 + 6 * (0.5f + 0.5f * std::sin(step * kDt)), -3}; }
const Vec2 kNodes[10] = {{-4, 3},  {-2, 4},     {0, 4.5f},  {2, 4},  {4, 3},
                         {-4, -1}, {-2, -0.5f}, {2, -0.5f}, {4, -1}, {0, -1.5f}};
const Vec2 kTraps[3] = {{-4.5f, 0}, {4.5f, 0}, {0, 6}};
const Vec2 kProps[6] = {{-3, -4}, {-2, -4}, {-1, -4}, {1, -4}, {2, -4}, {3, -4}};

// ---- Through our layer -------------------------------------------------------

struct OurScene {
    engine::Engine engine;
    engine::Physics2D* physics = nullptr;
    engine::Rigidbody2D* hands[2] = {};
    engine::Rigidbody2D* body = nullptr;
    engine::EdgeCollider2D* arms[2] = {};
    engine::Rigidbody2D* blade = nullptr;
    // Steps taken so far, the settling ones included. It drives the hand and blade targets, so the
    // two scenes follow the same path as long as both count alike.
    int step = 0;

    engine::GameObject* Object(const char* name, Vec2 p) {
        auto* o = engine::CreateObject(name);
        o->transform().SetPosition({p, 0});
        return o;
    }
    engine::Rigidbody2D* Body(engine::GameObject* o, engine::RigidbodyType2D type) {
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->bodyType = type;
        return rb;
    }

    OurScene() {
        physics = &engine::Physics2D::Get();
        for (int i = 0; i < 2; ++i) {
            auto* o = Object("Hand", kHandBase[i]);
            o->SetTag("Hand");
            o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
            hands[i] = Body(o, engine::RigidbodyType2D::Kinematic);
        }
        auto* b = Object("Body", {0, 0.5f});
        b->SetTag("Player");
        b->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
        body = Body(b, engine::RigidbodyType2D::Dynamic);
        body->mass = 3;
        body->drag = 1;
        body->freezeRotation = true;
        for (auto* h : hands) {
            auto* s = b->AddComponent<engine::SpringJoint2D>();
            s->connectedBody = h;
            s->autoConfigureDistance = false;
            // A hand starts 1.5 across and 1.5 up from the body, about 2.12 away, so the springs
            // begin stretched by some 0.62 and pull the body up against gravity.
            s->distance = 1.5f;
            s->frequency = 2.5f;
            s->dampingRatio = 0.6f;
        }
        for (int i = 0; i < 2; ++i) {
            // The object sits at the origin without rotation, so the edge points can be given as
            // plain world positions, here and again in each Step().
            auto* o = Object("Arm", {0, 0});
            o->SetTag("Arm");
            arms[i] = o->AddComponent<engine::EdgeCollider2D>();
            arms[i]->points = {kHandBase[i], {0, 0.5f}};
            Body(o, engine::RigidbodyType2D::Kinematic);
        }
        for (Vec2 p : kNodes) {
            auto* c = Object("Node", p)->AddComponent<engine::CircleCollider2D>();
            c->radius = 0.4f;
            c->isTrigger = true;
        }
        for (Vec2 p : kTraps) {
            auto* c = Object("Trap", p)->AddComponent<engine::BoxCollider2D>();
            c->size = {1, 1};
            c->isTrigger = true;
        }
        auto* bl = Object("Blade", BladeTarget(0));
        auto* bc = bl->AddComponent<engine::CircleCollider2D>();
        bc->radius = 0.5f;
        bc->isTrigger = true;
        blade = Body(bl, engine::RigidbodyType2D::Kinematic);
        for (int i = 0; i < 6; ++i) {
            auto* o = Object("Prop", kProps[i]);
            // Props 2 and 5 are circles, the other four boxes, which gives the solver circle and
            // polygon contacts alike. RawScene must keep the same split.
            if (i % 3 == 2)
                o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
            else
                o->AddComponent<engine::BoxCollider2D>()->size = {0.6f, 0.6f};
            Body(o, engine::RigidbodyType2D::Dynamic);
        }
        auto* seesaw = Object("Seesaw", {0, -2.5f});
        seesaw->AddComponent<engine::BoxCollider2D>()->size = {3, 0.2f};
        Body(seesaw, engine::RigidbodyType2D::Dynamic);
        seesaw->AddComponent<engine::HingeJoint2D>();
        engine::Rigidbody2D* previous = nullptr;
        for (int i = 0; i < 4; ++i) {
            // Link i hangs with its centre at 3.75 - 0.5 * i and is 0.5 tall, so its top touches
            // the bottom of the link before: link 0 spans 4.0 to 3.5, link 1 spans 3.5 to 3.0. The
            // anchor 0.25 above the centre is that shared point.
            auto* o = Object("Link", {5, 4 - 0.5f * i - 0.25f});
            o->AddComponent<engine::BoxCollider2D>()->size = {0.1f, 0.5f};
            auto* rb = Body(o, engine::RigidbodyType2D::Dynamic);
            rb->mass = 0.2f;
            auto* h = o->AddComponent<engine::HingeJoint2D>();
            h->anchor = {0, 0.25f};
            h->connectedBody = previous;  // the first hangs from the world
            previous = rb;
        }
        const Vec2 edges[4][2] = {{{-6, -5}, {6, -5}}, {{-6, -5}, {-6, 8}}, {{6, -5}, {6, 8}}, {{-6, 8}, {6, 8}}};
        for (auto& e : edges) Object("Edge", {0, 0})->AddComponent<engine::EdgeCollider2D>()->points = {e[0], e[1]};
        for (int i = 0; i < 100; ++i) Step();  // settle in
    }

    // Moves the scene on by one fixed step. It calls the physics layer directly instead of running
    // an engine frame, so the rest of the frame's work stays out of the figure. The targets must
    // be set before FixedStep().
    void Step() {
        ++step;
        for (int i = 0; i < 2; ++i) hands[i]->MovePosition(HandTarget(i, step));
        blade->MovePosition(BladeTarget(step));
        for (int i = 0; i < 2; ++i) arms[i]->SetPoints({hands[i]->position(), body->position()});
        physics->FixedStep(kDt);
    }
};

// ---- Bare Box2D --------------------------------------------------------------

struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* hands[2] = {};
    b2Body* body = nullptr;
    b2Body* arms[2] = {};
    b2Body* blade = nullptr;
    int step = 0;

    static b2Vec2 V(Vec2 v) { return {v.x, v.y}; }
    // The world owns the body returned and frees it when the scene goes. The body has no shape or
    // mass of its own until a fixture is added.
    b2Body* Make(b2BodyType type, Vec2 p) {
        b2BodyDef def;
        def.type = type;
        def.position = V(p);
        return world.CreateBody(&def);
    }
    void Circle(b2Body* b, float r, bool sensor) {
        b2CircleShape s;
        s.m_radius = r;
        b2FixtureDef fd;
        fd.shape = &s;
        fd.density = 1;
        fd.isSensor = sensor;
        b->CreateFixture(&fd);
    }
    void Box(b2Body* b, Vec2 size, bool sensor) {
        b2PolygonShape s;
        // SetAsBox takes half extents: a size of 0.6 x 0.6 is passed as 0.3, 0.3.
        s.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fd;
        fd.shape = &s;
        fd.density = 1;
        fd.isSensor = sensor;
        b->CreateFixture(&fd);
    }
    void Edge(b2Body* b, Vec2 a, Vec2 c) {
        b2EdgeShape s;
        s.SetTwoSided(V(a), V(c));
        b->CreateFixture(&s, 0);
    }
    // Sets the mass and scales the rotational inertia by the same factor, as if the density had
    // changed. A 0.6 x 0.6 box of density 1 has mass 0.36, so Mass(b, 1) multiplies its inertia by
    // about 2.78. The body must be dynamic and already have a fixture with density, since the old
    // mass is the divisor.
    void Mass(b2Body* b, float m) {
        b2MassData md;
        b->GetMassData(&md);
        md.I *= m / md.mass;
        md.mass = m;
        b->SetMassData(&md);
    }

    RawScene() {
        for (int i = 0; i < 2; ++i) {
            hands[i] = Make(b2_kinematicBody, kHandBase[i]);
            Circle(hands[i], 0.3f, false);
        }
        body = Make(b2_dynamicBody, {0, 0.5f});
        Circle(body, 0.5f, false);
        // Must come before Mass(): SetFixedRotation makes Box2D recompute the mass from the
        // fixtures, which would put back the circle's 0.785 in place of 3.
        body->SetFixedRotation(true);
        body->SetLinearDamping(1);
        Mass(body, 3);
        for (auto* h : hands) {
            b2DistanceJointDef jd;
            jd.bodyA = h;
            jd.bodyB = body;
            jd.length = 1.5f;
            // Limits this wide never come into play at the scene's size, so the joint acts purely
            // as a spring around its rest length.
            jd.minLength = 0;
            jd.maxLength = 1e5f;
            // Turns 2.5 Hz and damping ratio 0.6 into Box2D's units using the bodies' masses, so
            // the body's mass has to be final by now. A kinematic hand counts as mass 0, which
            // leaves the body's 3: stiffness 3 * (2 * pi * 2.5)^2, about 740, and damping 2 * 3 *
            // 0.6 * 15.7, about 56.5.
            b2LinearStiffness(jd.stiffness, jd.damping, 2.5f, 0.6f, h, body);
            world.CreateJoint(&jd);
        }
        for (int i = 0; i < 2; ++i) {
            arms[i] = Make(b2_kinematicBody, {0, 0});
            Edge(arms[i], kHandBase[i], {0, 0.5f});
        }
        for (Vec2 p : kNodes) Circle(Make(b2_staticBody, p), 0.4f, true);
        for (Vec2 p : kTraps) Box(Make(b2_staticBody, p), {1, 1}, true);
        blade = Make(b2_kinematicBody, BladeTarget(0));
        Circle(blade, 0.5f, true);
        for (int i = 0; i < 6; ++i) {
            b2Body* b = Make(b2_dynamicBody, kProps[i]);
            if (i % 3 == 2)
                Circle(b, 0.3f, false);
            else
                Box(b, {0.6f, 0.6f}, false);
            // Without this the masses would follow the areas at density 1: 0.36 for a box and
            // about 0.28 for a circle.
            Mass(b, 1);
        }
        b2Body* seesaw = Make(b2_dynamicBody, {0, -2.5f});
        Box(seesaw, {3, 0.2f}, false);
        Mass(seesaw, 1);
        // A static body without fixtures collides with nothing. It is the fixed end for the
        // seesaw's hinge and for the first link of the chain.
        b2Body* ground = Make(b2_staticBody, {0, 0});
        b2RevoluteJointDef hinge;
        hinge.Initialize(ground, seesaw, seesaw->GetPosition());
        world.CreateJoint(&hinge);
        b2Body* previous = ground;
        for (int i = 0; i < 4; ++i) {
            b2Body* link = Make(b2_dynamicBody, {5, 4 - 0.5f * i - 0.25f});
            Box(link, {0.1f, 0.5f}, false);
            Mass(link, 0.2f);
            b2RevoluteJointDef jd;
            // Initialize takes the pivot in world coordinates, hence the conversion of the link's
            // top. For the first link that is (5, 4), pinned to the ground body.
            jd.Initialize(previous, link, link->GetWorldPoint({0, 0.25f}));
            world.CreateJoint(&jd);
            previous = link;
        }
        const Vec2 edges[4][2] = {{{-6, -5}, {6, -5}}, {{-6, -5}, {-6, 8}}, {{6, -5}, {6, 8}}, {{-6, 8}, {6, 8}}};
        for (auto& e : edges) Edge(Make(b2_staticBody, {0, 0}), e[0], e[1]);
        // As many steps as OurScene settles for, so that both enter the measurement at step 100
        // with the same targets ahead.
        for (int i = 0; i < 100; ++i) Step();
    }

    // A kinematic move that lands exactly, as a direct Box2D user would write it.
    static void MoveTo(b2Body* b, b2Vec2 target) { b->SetLinearVelocity((1.0f / kDt) * (target - b->GetPosition())); }
    // Second half of a move, called after the world step. Velocity times step length can miss the
    // target by a rounding error, so the body is stopped and put exactly there. SetTransform also
    // updates the broad phase, so it is skipped when the body has already landed.
    static void Land(b2Body* b, b2Vec2 target) {
        b->SetLinearVelocity(b2Vec2_zero);
        if (b->GetPosition() != target) b->SetTransform(target, b->GetAngle());
    }

    void Step() {
        ++step;
        // Computed once and kept, because MoveTo before the world step and Land after it must aim
        // at the same point.
        b2Vec2 targets[2] = {V(HandTarget(0, step)), V(HandTarget(1, step))};
        b2Vec2 bladeTarget = V(BladeTarget(step));
        for (int i = 0; i < 2; ++i) MoveTo(hands[i], targets[i]);
        MoveTo(blade, bladeTarget);
        for (int i = 0; i < 2; ++i) {
            // The cast holds because an arm's one fixture is made by Edge(). The shape is changed
            // in place, with no new fixture per step, and takes the positions from before this
            // world step, so an arm trails its hand by one step.
            auto* edge = static_cast<b2EdgeShape*>(arms[i]->GetFixtureList()->GetShape());
            edge->SetTwoSided(hands[i]->GetPosition(), body->GetPosition());
            // The position stays the same. The call is there to make Box2D recompute the fixture's
            // bounds, since changing the shape does not do so, and contacts would be looked for
            // around the old edge.
            arms[i]->SetTransform(arms[i]->GetPosition(), 0);
        }
        world.Step(kDt, 8, 3);
        for (int i = 0; i < 2; ++i) Land(hands[i], targets[i]);
        Land(blade, bladeTarget);
    }
};

void BM_PhysicsStepOurLayer(benchmark::State& state) {
    // Building and settling happen before the timed loop and are not measured.
    OurScene scene;
    for (auto _ : state) scene.Step();
    state.counters["bodies"] = 34;
}
void BM_PhysicsStepBareBox2D(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) scene.Step();
    state.counters["bodies"] = 34;
}

// A repetition calls the function anew, so it gets a freshly built and settled scene.
BENCHMARK(BM_PhysicsStepOurLayer)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_PhysicsStepBareBox2D)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);

// The ratio: both scenes stepped in turns, a batch of steps each per round
// (which goes first alternates), so that whatever else the machine does
// weighs on both alike. Medians over the rounds.
template <class Scene>
double NanosPerStep(Scene& scene, int steps) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) scene.Step();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / steps;
}

// Takes a copy, so the caller's order is kept. An even count averages the two middle values: 1, 2,
// 3, 4 gives 2.5. The input must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void PrintRatio() {
    // An odd number of rounds makes the median a value that was really measured, the eleventh of
    // 21.
    constexpr int kRounds = 21, kSteps = 20000;
    OurScene ours;
    RawScene raw;
    NanosPerStep(ours, kSteps);  // warm up
    NanosPerStep(raw, kSteps);
    std::vector<double> o, r, ratio;
    for (int i = 0; i < kRounds; ++i) {
        double a, b;
        if (i % 2) {
            b = NanosPerStep(raw, kSteps);
            a = NanosPerStep(ours, kSteps);
        } else {
            a = NanosPerStep(ours, kSteps);
            b = NanosPerStep(raw, kSteps);
        }
        o.push_back(a);
        r.push_back(b);
        // Divided within the round, where both batches ran back to back, so slow drift of the
        // machine largely cancels out. The median of these can differ from the ratio of the two
        // medians.
        ratio.push_back(a / b);
    }
    // The range and quartiles printed below index into the sorted list: with 21 rounds the middle
    // half runs from element 5 to element 15.
    std::sort(ratio.begin(), ratio.end());
    std::printf(
        "\nphysics step, 34 bodies, %d rounds of %d steps each, medians: "
        "our layer %.2f us, bare Box2D %.2f us\n"
        "ratio %.3f (goal at most 1.15); per round from %.3f to %.3f, middle half %.3f to %.3f\n",
        kRounds, kSteps, Median(o) / 1000, Median(r) / 1000, Median(ratio), ratio.front(), ratio.back(),
        ratio[kRounds / 4], ratio[kRounds - 1 - kRounds / 4]);
#ifdef __linux__
    // The hint is printed when the process may run on more than one core. If the affinity cannot
    // be read, nothing is said.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1)
        std::printf("(not pinned to one core: run under taskset -c N for steadier figures)\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Runs of one side (for a profiler) skip the ratio.
    bool filtered = false;
    // Has to look before benchmark::Initialize, which removes the flags it recognises from argv.
    for (int i = 1; i < argc; ++i) filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    // Whatever Initialize left over is an unknown argument: it is reported and the program ends
    // with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!filtered) PrintRatio();
    return 0;
}
