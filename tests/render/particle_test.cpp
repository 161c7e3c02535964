/*
 * Checks the life of a particle effect: emission, bursts, pausing, stopping, gravity and drawing.
 * Most cases start from a quiet effect, switch on what they test and advance it by hand, so that
 * counts and positions can be worked out exactly. The others let engine frames drive it.
 */
#include "platform/engine/render/particle_system.h"

#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class ParticleTest : public RenderTest {
protected:
    // Emits nothing by itself, and its particles stand still for exactly 1 s, so a test sees just
    // what it switches on.
    ParticleSystem* MakeEffect() {
        auto* p = CreateObject("effect")->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->emissionRate = 0;
        p->startLifetime = {1, 1};
        p->startSpeed = {0, 0};
        return p;
    }
};

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        // Reseeding puts each run on the same footing, and the effect is destroyed at the end so
        // that it doesn't run on into the next.
        engine->SeedRandom(seed);
        ParticleSystem* p = MakeEffect();
        p->emissionRate = 30;
        p->startSpeed = {1, 3};
        p->startLifetime = {2, 3};
        p->gravity = {0, -2};
        p->Play();
        engine->RunFrames(40);
        std::vector<Vec2> positions;
        for (auto& q : p->particles()) positions.push_back(q.position);
        engine->scene().DestroyImmediate(p->gameObject());
        return positions;
    };
    std::vector<Vec2> a = run(7), b = run(7), c = run(8);
    // None has died yet: the shortest life is 2 s and the run lasts 0.67 s.
    ASSERT_EQ(a.size(), 20u);  // 30 a second for 40 frames of 1/60 s
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAtTheirTime) {
    ParticleSystem* p = MakeEffect();
    p->duration = 1;
    p->looping = true;
    // Lives of 10 s outlast the test, so the count only grows. The 1 s cycle starts again between
    // 0.6 and 1.1 s, which adds the first burst's 5 to the 8.
    p->startLifetime = {10, 10};
    p->bursts = {{0, 5}, {0.5f, 3}};
    p->Play();
    struct Step {
        float seconds;
        int count;
    } steps[] = {{0.1f, 5}, {0.5f, 8}, {0.5f, 13}, {0.5f, 16}};  // 0.1, 0.6, 1.1, 1.6 s
    for (auto& s : steps) {
        p->Simulate(s.seconds);
        EXPECT_EQ(p->particleCount(), s.count) << "at " << p->time();
    }
}

TEST_F(ParticleTest, StopLetsTheParticlesFinishPauseFreezesThem) {
    ParticleSystem* p = MakeEffect();
    p->startSpeed = {2, 2};
    p->direction = 0;  // to the right
    p->spread = 0;
    p->Play();
    p->Emit(4);
    p->Simulate(0.25f);
    EXPECT_NEAR(p->particles()[0].position.x, 0.5f, 1e-5f);
    p->Pause();
    p->Simulate(0.25f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isPaused());
    EXPECT_NEAR(p->particles()[0].position.x, 0.5f, 1e-5f);
    p->Play();  // resumes
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());  // the living particles carry on
    p->Simulate(0.5f);
    // The time spent paused doesn't count: the particles have lived 0.75 s and moved 2 x 0.75 =
    // 1.5.
    EXPECT_NEAR(p->particles()[0].position.x, 1.5f, 1e-5f);
    p->Simulate(0.3f);  // past their 1 s life
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, ANonLoopingCycleEndsTheEmission) {
    ParticleSystem* p = MakeEffect();
    p->duration = 0.5f;
    p->looping = false;
    p->emissionRate = 10;
    p->startLifetime = {0.2f, 0.2f};
    p->Play();
    p->Simulate(1.0f);
    EXPECT_FALSE(p->isEmitting());
    // This is longer than the 0.2 s life, so whatever was still alive when emission ended is gone.
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, GravityAndLifeChangeEveryParticle) {
    ParticleSystem* p = MakeEffect();
    p->gravity = {0, -10};
    p->startColor = {1, 0, 0, 1};
    p->endColor = {1, 1, 1, 0};
    p->startLifetime = {2, 2};
    p->Play();
    p->Emit(1);
    p->Simulate(0.5f);
    const auto& q = p->particles()[0];
    // -10 x 0.5 s = -5. For the position just the sign is checked, as its value depends on how the
    // time is split into steps.
    EXPECT_NEAR(q.velocity.y, -5, 1e-5f);
    EXPECT_LT(q.position.y, 0);
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleTest, DrawnWhereTheyAre) {
    ParticleSystem* p = MakeEffect();
    p->transform().SetPosition({2, 3, 0});
    p->startSize = {1, 1};
    p->startColor = kRed;
    p->Play();
    p->Emit(1);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {2, 3}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {2.4f, 3.4f}), kRed));
    EXPECT_TRUE(Near(ColorAt(img, {2.6f, 3}), kBackground));
}

TEST_F(ParticleTest, PlayOnAwakeStartsByItself) {
    auto* p = CreateObject("effect")->AddComponent<ParticleSystem>();
    p->emissionRate = 60;
    engine->RunFrames(10);
    EXPECT_TRUE(p->isPlaying());
    // 10 frames at 60 particles a second make about 10; the loose bound leaves room for a late
    // start.
    EXPECT_GT(p->particleCount(), 5);
}

}  // namespace
