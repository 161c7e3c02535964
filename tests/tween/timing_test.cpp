// When tweens and delayed calls run and end: durations, delays, loops, the
// engine's time scale and the call-backs.
#include "tween_fixture.h"

using tween::Ease;
using tween::LoopType;
using tween_test::TweenTest;

// The frame count is the duration times 60. The tween must be unfinished one frame earlier and
// land exactly on its end value, not merely close to it.
TEST_F(TweenTest, TweenEndsOnTheFrameItsDurationIsUp) {
    struct Case {
        float duration;
        int frames;
    };
    // A duration of zero still takes one frame: the tween completes in the first update, not in
    // the call that creates it.
    for (Case c : {Case{0.5f, 30}, Case{0.2f, 12}, Case{1.0f, 60}, Case{0.0f, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s");
        auto* o = Make("o", {0, 0, 0});
        int completions = 0;
        tween::Move(o, {2, 0, 0}, c.duration).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        e.RunFrames(c.frames - 1);
        EXPECT_EQ(completions, 0);
        // The zero-length case has no frame before its last, so there is no position on the way to
        // check.
        if (c.frames > 1) {
            EXPECT_LT(Pos(o).x, 2.0f);
        }
        e.Frame();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Pos(o), (engine::Vec3{2, 0, 0}));
        // Further frames must not report the completion a second time.
        e.RunFrames(10);
        EXPECT_EQ(completions, 1);
    }
    // Finished tweens leave the active count by themselves, without a kill.
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    auto* o = Make("o", {0, 0, 0});
    bool started = false;
    tween::Move(o, {3, 0, 0}, 0.3f).SetDelay(0.2f).SetEase(Ease::Linear).OnStart([&] { started = true; });
    e.RunFrames(6);
    o->transform().SetPosition({1, 0, 0});  // moved during the delay
    // Frame 11 is the last one inside the delay of 12. The position set by hand is still there, so
    // a waiting tween writes nothing to its target.
    e.RunFrames(5);
    EXPECT_FALSE(started);
    EXPECT_EQ(Pos(o).x, 1.0f);
    e.Frame();  // 0.2 s: the delay is over
    EXPECT_TRUE(started);
    // The tween takes 18 frames from frame 12. Halfway between the 1 read at its start and the
    // target 3 is 2; a start value read at creation would give 1.5.
    e.RunFrames(9);  // half of the tween
    EXPECT_NEAR(Pos(o).x, 2.0f, 1e-3);
    e.RunFrames(9);
    EXPECT_EQ(Pos(o).x, 3.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        int loops;
        LoopType type;
        // x after 15, 45 and 60 frames of a 0.5 s linear tween from 0 to 1.
        float at15, at45, at60;
        int steps;  // loops completed after 60 frames
        bool completeAt60;
    };
    // One loop is 30 frames, so 15 and 45 are the middles of the first two loops and 60 is the end
    // of the second. There Restart rests at 1 and Yoyo is back at 0. Incremental starts its second
    // loop from 1, which gives 1.5 and then 2, with a third loop still to come. A count of -1 has
    // no end.
    const Case cases[] = {
        {2, LoopType::Restart, 0.5f, 0.5f, 1, 2, true},
        {2, LoopType::Yoyo, 0.5f, 0.5f, 0, 2, true},
        {3, LoopType::Incremental, 0.5f, 1.5f, 2, 2, false},
        {-1, LoopType::Yoyo, 0.5f, 0.5f, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        auto* o = Make();
        int steps = 0;
        bool complete = false;
        auto t = tween::LocalMove(o, {1, 0, 0}, 0.5f)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnStepComplete([&] { ++steps; })
                     .OnComplete([&] { complete = true; });
        e.RunFrames(15);
        EXPECT_NEAR(o->transform().localPosition().x, c.at15, 1e-4);
        e.RunFrames(30);
        EXPECT_NEAR(o->transform().localPosition().x, c.at45, 1e-4);
        e.RunFrames(15);
        EXPECT_NEAR(o->transform().localPosition().x, c.at60, 1e-4);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(complete, c.completeAt60);
        // The last two cases are still running, and their call-backs refer to steps and complete,
        // which go out of scope here. Left alive, they would write to dead variables during later
        // frames.
        t.Kill();
    }
    // The endless one never ends by itself.
    auto* spinner = Make("spinner");
    auto spin = tween::LocalRotate(spinner, 360.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    // Ten seconds are ten whole turns, which read as an angle near 0, not 3600. A quarter of a
    // second more gives 90 degrees.
    e.RunFrames(600);
    EXPECT_TRUE(spin.IsPlaying());
    EXPECT_NEAR(spinner->transform().localRotation(), 0, 0.01);
    e.RunFrames(15);
    EXPECT_NEAR(spinner->transform().localRotation(), 90, 0.01);
}

// Every timed step of the game counts real seconds: a time scale of 0 or 2
// changes nothing for a tween or delayed call unless it asks for game time.
TEST_F(TweenTest, TimeScaleMattersOnlyToGameTimeTweens) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        int frames;  // until a 0.5 s delayed call runs; 0: never
    };
    // Game time advances by the scale: at 2 the half second passes in 15 frames, at 0.5 in 60, and
    // at 0 it never does. In real time it is 30 frames whatever the scale.
    const Case cases[] = {
        {0, true, 30}, {2, true, 30}, {0, false, 0}, {2, false, 15}, {0.5f, false, 60},
    };
    // The tweens at the end of the test pass no choice of their own and depend on this default.
    EXPECT_TRUE(tween::Defaults().ignoreTimeScale);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << (c.ignoreTimeScale ? " real" : " game"));
        engine::Time::SetTimeScale(c.timeScale);
        // The call-back copies the loop counter when it runs, so ranAt still holds 0 if it never
        // did.
        int frame = 0, ranAt = 0;
        tween::DelayedCall(
            0.5f, [&] { ranAt = frame; }, c.ignoreTimeScale);
        // 120 frames are twice the longest expected wait, so a call that has not run by then
        // counts as never.
        for (frame = 1; frame <= 120; ++frame) e.Frame();
        EXPECT_EQ(ranAt, c.frames);
        // With a game time scale of 0 the call is still waiting. It refers to variables of this
        // pass of the loop, so it must be gone before the next pass changes the scale.
        tween::KillAll();
    }
    // Tweens take the same default, and SetUpdate(false) asks for game time.
    engine::Time::SetTimeScale(0);
    auto* real = Make("real");
    auto* game = Make("game");
    tween::Move(real, {1, 0, 0}, 0.5f);
    tween::Move(game, {1, 0, 0}, 0.5f).SetUpdate(false);
    // With time stopped, the real-time move finishes in its usual 30 frames and the other does not
    // leave its start.
    e.RunFrames(30);
    EXPECT_EQ(Pos(real).x, 1.0f);
    EXPECT_EQ(Pos(game).x, 0.0f);
}

TEST_F(TweenTest, GlobalDefaultChoosesGameTime) {
    // Set before the call is created, since the call names no choice itself. The fixture's
    // destructor puts the old settings back, so the change does not leak into other tests.
    tween::Defaults().ignoreTimeScale = false;
    engine::Time::SetTimeScale(0);
    bool ran = false;
    tween::DelayedCall(0.1f, [&] { ran = true; });
    // A full second, ten times the delay, passes in real time while game time stands still.
    e.RunFrames(60);
    EXPECT_FALSE(ran);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
    int runs = 0;
    auto call = tween::DelayedCall(0.5f, [&] { ++runs; });
    e.RunFrames(29);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(call.IsActive());
    // Frame 30 completes the half second. The handle turns inactive in the same frame as the call.
    e.Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.IsActive());
    e.RunFrames(60);
    EXPECT_EQ(runs, 1);

    // Killed before its time it never runs.
    auto cancelled = tween::DelayedCall(0.2f, [&] { ++runs; });
    // Five of the 12 frames have passed, so the call is still pending when it is killed.
    e.RunFrames(5);
    cancelled.Kill();
    e.RunFrames(30);
    EXPECT_EQ(runs, 1);
}

TEST_F(TweenTest, CallbacksRunInOrderAndAChainStartsOnTheNextFrame) {
    // The press animation of a button: grow over 0.1 s, then shrink back over
    // 0.1 s, then the action, 0.2 s after the press.
    auto* button = Make("button");
    std::vector<std::string> events;
    int frame = 0, actionAt = 0, updates = 0;
    tween::Scale(button, 1.1f, 0.1f)
        .OnStart([&] { events.push_back("start"); })
        .OnUpdate([&] { ++updates; })
        .OnStepComplete([&] { events.push_back("step"); })
        .OnComplete([&] {
            events.push_back("grown");
            // Created inside a call-back on frame 6, the second tween gets its first update on
            // frame 7 and ends on frame 12. If it were also updated on frame 6, the action would
            // come a frame early.
            tween::Scale(button, 1.0f, 0.1f).OnComplete([&] {
                events.push_back("action");
                actionAt = frame;
            });
        });
    for (frame = 1; frame <= 20; ++frame) e.Frame();
    // On the last frame the step is reported before the completion.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "grown", "action"}));
    // Only the first tween counts updates: one for each of its 6 frames, including the last.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(actionAt, 12);
    EXPECT_EQ(button->transform().localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(TweenTest, ValueTweensHandEveryStepToTheirCallback) {
    std::vector<float> volumes;
    tween::To<float>(1.0f, 0.0f, 0.1f, [&](float v) { volumes.push_back(v); }).SetEase(Ease::Linear);
    e.RunFrames(10);
    // One value for each of the 6 frames, and none for the start value or after the end. The third
    // is halfway. The test stops here on another size, because the lines below index into the
    // vector.
    ASSERT_EQ(volumes.size(), 6u);
    EXPECT_NEAR(volumes[2], 0.5f, 1e-4);
    EXPECT_EQ(volumes.back(), 0.0f);

    // Getter and setter: the start is read when the tween starts.
    engine::Vec3 camera{0, 0, -10};
    tween::To<engine::Vec3>([&] { return camera; }, [&](engine::Vec3 v) { camera = v; }, {1.2f, 0.6f, -6}, 0.5f);
    engine::Vec2 offset{0, 0};
    tween::To<engine::Vec2>(offset, {10, -10}, 0.5f, [&](engine::Vec2 v) { offset = v; });
    engine::Color tint{1, 0, 0, 1};
    tween::To<engine::Color>(tint, {0, 0, 1, 0}, 0.5f, [&](engine::Color c) { tint = c; }).SetEase(Ease::Linear);
    // Only the tint is linear, so only it has a known value halfway; the other two are checked at
    // their ends.
    e.RunFrames(15);
    EXPECT_NEAR(tint.r, 0.5f, 1e-4);
    EXPECT_NEAR(tint.b, 0.5f, 1e-4);
    e.RunFrames(15);
    EXPECT_EQ(camera, (engine::Vec3{1.2f, 0.6f, -6}));
    EXPECT_EQ(offset, (engine::Vec2{10, -10}));
    EXPECT_EQ(tint, (engine::Color{0, 0, 1, 0}));
}

TEST_F(TweenTest, TintTweensOnColorables) {
    auto* o = Make("sprite");
    auto* tint = o->AddComponent<tween_test::Tint>();
    tint->SetColor({0.2f, 0.4f, 0.6f, 0.3f});
    // Fading touches only the alpha; From puts the target at the start at once.
    tween::Fade(tint, 0.0f, 0.5f).From(1.0f).SetEase(Ease::Linear);
    // No frame has run yet: From writes the start value at once, replacing the alpha of 0.3 while
    // the other channels stay.
    EXPECT_EQ(tint->color().a, 1.0f);
    e.RunFrames(15);
    EXPECT_NEAR(tint->color().a, 0.5f, 1e-4);
    EXPECT_EQ(tint->color().g, 0.4f);
    e.RunFrames(15);
    EXPECT_EQ(tint->color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));

    // Unlike a fade, this drives all four channels, so the alpha comes back from 0 as well.
    tween::Color(tint, engine::Color{1, 1, 1, 1}, 0.5f);
    e.RunFrames(30);
    EXPECT_EQ(tint->color(), engine::Color::White());

    // The getter and setter form of a fade keeps the colour it reads.
    engine::Color image{0.1f, 0.2f, 0.3f, 0.0f};
    tween::Fade([&] { return image; }, [&](engine::Color c) { image = c; }, 1.0f, 0.15f);
    // 0.15 s is 9 frames.
    e.RunFrames(9);
    EXPECT_EQ(image, (engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

TEST_F(TweenTest, RelativeAndExplicitStart) {
    auto* o = Make("o", {1, 1, 0});
    // A relative target is an offset: {1, 1, 0} plus {0, -3, 0} ends at {1, -2, 0}.
    tween::Move(o, {0, -3, 0}, 0.5f).SetRelative();
    auto* p = Make("p", {5, 5, 5});
    // The explicit start replaces {5, 5, 5} immediately. Halfway from -1 to 1 is 0, which is
    // checked at frame 15.
    tween::Move(p, {1, 0, 0}, 0.5f).From(engine::Vec3{-1, 0, 0}).SetEase(Ease::Linear);
    EXPECT_EQ(Pos(p), (engine::Vec3{-1, 0, 0}));
    e.RunFrames(15);
    EXPECT_NEAR(Pos(p).x, 0, 1e-4);
    e.RunFrames(15);
    EXPECT_EQ(Pos(o), (engine::Vec3{1, -2, 0}));
    EXPECT_EQ(Pos(p), (engine::Vec3{1, 0, 0}));
}

TEST_F(TweenTest, WorldAndLocalTransformTweensUnderAParent) {
    auto* level = Make("level", {2, 0, 0});
    level->transform().SetLocalScale({2, 2, 2});
    // A moved, scaled and turned parent makes world and local values differ, so a tween that mixed
    // them up would miss its target.
    level->transform().SetLocalRotation(30);
    auto* child = engine::CreateObject("child", level);
    auto* other = engine::CreateObject("other", level);
    tween::Move(child, {4, 2, 1}, 0.1f);
    tween::Rotate(child, 120.0f, 0.1f);
    tween::LocalRotate(other, engine::Vec3{10, 0, 90}, 0.1f);
    tween::LocalMove(other, {1, 1, 0}, 0.1f);
    e.RunFrames(6);
    EXPECT_NEAR(Pos(child).x, 4, 1e-4);
    EXPECT_NEAR(Pos(child).y, 2, 1e-4);
    EXPECT_NEAR(Pos(child).z, 1, 1e-4);
    EXPECT_NEAR(child->transform().rotation(), 120, 1e-4);
    // The parent contributes 30 degrees, so a world rotation of 120 is a local one of 90.
    EXPECT_NEAR(child->transform().localRotation(), 90, 1e-4);
    // Local tweens set these values directly, so they match exactly, while the world results above
    // pass through the parent and need a tolerance.
    EXPECT_EQ(other->transform().localEulerAngles(), (engine::Vec3{10, 0, 90}));
    EXPECT_EQ(other->transform().localPosition(), (engine::Vec3{1, 1, 0}));
}
