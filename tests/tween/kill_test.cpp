// Ending tweens: kill-all, by id, by target, destroyed targets, pausing, and
// handles that outlive what they name.
#include <memory>

#include "platform/tween/system.h"
#include "tween_fixture.h"

using tween::Ease;
using tween_test::TweenTest;

// A replay kills every pending step of the old level play: nothing completes,
// nothing runs later, and the objects stay where they were.
TEST_F(TweenTest, KillAllEndsEverythingWithoutCompleting) {
    auto* o = Make("o");
    int calls = 0;
    tween::Move(o, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    tween::DelayedCall(0.5f, [&] { ++calls; });
    tween::Rotate(o, 360.0f, 1.0f).SetLoops(-1);
    // The sequence counts as one active tween. Its interval and callback are parts of it, so the
    // total below is 4: move, delayed call, rotation and sequence.
    auto seq = tween::NewSequence();
    seq.AppendInterval(0.3f).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
    // Fifteen frames of 1/60 s make 0.25 s, so the kill comes before the sequence's callback at
    // 0.3 s and the delayed call at 0.5 s. The 120 frames after the kill last 2 s, long enough for
    // both to have fired had they survived.
    e.RunFrames(15);
    float x = Pos(o).x;
    EXPECT_EQ(tween::ActiveCount(), 4);

    EXPECT_EQ(tween::KillAll(), 4);
    EXPECT_EQ(tween::ActiveCount(), 0);
    EXPECT_FALSE(seq.IsActive());
    e.RunFrames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Pos(o).x, x);
}

// Passing true sends the finite tweens to their end values and runs their OnComplete. The endless
// scale has no end to jump to, so it is part of the 3 ended but not of the 2 calls.
TEST_F(TweenTest, KillAllWithCompleteJumpsToTheEnds) {
    auto* o = Make("o");
    int calls = 0;
    tween::Move(o, {4, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
    tween::DelayedCall(0.5f, [&] { ++calls; });
    tween::Scale(o, 3.0f, 1.0f).SetLoops(-1).OnComplete([&] { ++calls; });  // endless: killed only
    e.Frame();
    EXPECT_EQ(tween::KillAll(true), 3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Pos(o).x, 4.0f);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

// The lose flash: its first half ends in the replay, which kills everything,
// and then starts the second half, which must survive.
TEST_F(TweenTest, KillAllFromACallbackSparesWhatIsMadeAfterIt) {
    auto* overlay = Make("fade");
    auto* image = overlay->AddComponent<tween_test::Tint>();
    auto* level = Make("level");
    int oldSteps = 0;
    bool hidden = false;
    tween::DelayedCall(0.25f, [&] { ++oldSteps; });
    tween::Move(level, {1, 0, 0}, 1.0f).OnUpdate([&] {});
    // The order inside the callback matters: KillAll ends what exists at that moment, and the
    // second fade is made only afterwards, within the same frame.
    tween::Fade(image, 1.0f, 0.15f).From(0.0f).OnComplete([&] {
        tween::KillAll();
        tween::Fade(image, 0.0f, 0.15f).OnComplete([&] { hidden = true; });
    });
    // 0.15 s is 9 frames, so the first fade completes on the last of them. The single tween left
    // is the second fade; the level's move and the delayed call are gone.
    e.RunFrames(9);
    EXPECT_EQ(image->color().a, 1.0f);
    EXPECT_EQ(tween::ActiveCount(), 1);
    // These frames end at 0.3 s, past the 0.25 s of the old delayed call, so oldSteps would be 1
    // if that call had survived.
    e.RunFrames(9);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(image->color().a, 0.0f);
    EXPECT_EQ(oldSteps, 0);
}

TEST_F(TweenTest, KillByIdAndByTarget) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* tint = a->AddComponent<tween_test::Tint>();
    bool bDone = false;
    tween::Move(a, {1, 0, 0}, 1.0f).SetId("hint");
    tween::DelayedCall(1.0f, [] {}).SetId("hint");
    tween::Move(b, {1, 0, 0}, 0.5f).SetId("other").OnComplete([&] { bDone = true; });
    // An id is shared freely between kinds of tween: here it ends a move and a delayed call. The
    // move of b has another id and goes on.
    EXPECT_EQ(tween::Kill("hint"), 2);
    EXPECT_EQ(tween::Kill("missing"), 0);

    // By target: the object's own tweens and those of its components.
    tween::Scale(a, 2.0f, 1.0f);
    tween::Fade(tint, 0.0f, 1.0f);
    // A To tween only drives a setter and knows no object, so SetTarget is what ties it to a for
    // the kill and the IsTweening query.
    tween::To<float>(0.0f, 1.0f, 1.0f, [](float) {}).SetTarget(a);
    EXPECT_TRUE(tween::IsTweening(a));
    // The count is scale, fade and To. The first move of a went with "hint" and is not counted
    // again.
    EXPECT_EQ(tween::Kill(a), 3);
    EXPECT_FALSE(tween::IsTweening(a));
    EXPECT_TRUE(tween::IsTweening(b));
    e.RunFrames(30);
    EXPECT_TRUE(bDone);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    struct Case {
        const char* what;
        bool destroyComponentOnly;
    };
    for (Case c : {Case{"object", false}, Case{"component", true}}) {
        SCOPED_TRACE(c.what);
        auto* o = Make("coin");
        auto* tint = o->AddComponent<tween_test::Tint>();
        int updates = 0, completions = 0;
        tween::Move(o, {5, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
        tween::Fade(tint, 0.0f, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
        // This tween touches nothing of the component itself; SetTarget alone makes it end when
        // the component is destroyed.
        tween::To<float>(0.0f, 1.0f, 0.5f, [&](float) { ++updates; }).SetTarget(tint).OnComplete([&] {
            ++completions;
        });
        // Ten frames are about 0.17 s, so all three tweens are still under way when the target
        // goes.
        e.RunFrames(10);
        if (c.destroyComponentOnly) {
            engine::Destroy(tint);
        } else {
            engine::Destroy(o);
        }
        // Two tweens raise the counter once a frame each, which is why one more frame may add up
        // to 2. The 60 frames that follow outlast the 0.5 s tweens, so no callback is left holding
        // this iteration's locals.
        int before = updates;
        e.RunFrames(60);
        EXPECT_EQ(completions, c.destroyComponentOnly ? 1 : 0);  // the move of a living object still ends
        EXPECT_LE(updates, before + 2);                          // the frame of the destroy still ran
        EXPECT_EQ(tween::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, TweeningADestroyedObjectDoesNothing) {
    auto* o = Make("gone");
    // DestroyImmediate takes effect before the next statement, whereas Destroy lets the current
    // frame run on. The object is therefore already gone when the tween is asked for.
    e.scene().DestroyImmediate(o);
    tween_test::LogCapture log;
    auto t = tween::Move(o, {1, 0, 0}, 1.0f).SetEase(Ease::InQuad).OnComplete([] {
        ADD_FAILURE() << "a tween of a destroyed object completed";
    });
    // The call still returns a handle, so the chained setters above work on it without effect.
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains("needs a live object", engine::log::Level::Warning));
    e.RunFrames(70);
}

TEST_F(TweenTest, PauseAndPlay) {
    auto* o = Make("o");
    auto t = tween::LocalMove(o, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetId("blade");
    e.RunFrames(15);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Paused time is not made up later: 0.25 s had run before the pause, and the 15 frames after
    // Play supply the other 0.25 s.
    e.RunFrames(30);
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 1e-4);
    EXPECT_EQ(tween::Play("blade"), 1);
    e.RunFrames(15);
    EXPECT_EQ(o->transform().localPosition().x, 1.0f);

    // Restart goes back to the start values read the first time.
    auto kept = tween::LocalMove(o, {3, 0, 0}, 0.5f).SetAutoKill(false);
    // Without auto-kill a finished tween stays active, which is what lets Restart work. It then
    // has to be killed by hand.
    e.RunFrames(30);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    kept.Restart();
    // No frame has run since Restart, so the start value is written back at once. It is 1, where
    // the first move left the object.
    EXPECT_EQ(o->transform().localPosition().x, 1.0f);
    e.RunFrames(30);
    EXPECT_EQ(o->transform().localPosition().x, 3.0f);
    kept.Kill();
    EXPECT_FALSE(kept.IsActive());
}

TEST_F(TweenTest, HandlesStaySafeAfterTheirTweenEnds) {
    auto* o = Make("o");
    auto old = tween::Move(o, {1, 0, 0}, 0.1f);
    e.RunFrames(6);
    EXPECT_FALSE(old.IsActive());
    // The freed slot serves a new tween; the old handle does not reach it.
    auto* system = e.GetSubsystem<tween::System>();
    ASSERT_NE(system, nullptr);
    size_t pool = system->poolSize();
    auto fresh = tween::Move(o, {2, 0, 0}, 0.1f);
    EXPECT_EQ(system->poolSize(), pool);
    EXPECT_EQ(fresh.ref().slot, old.ref().slot);
    // Both handles name the same slot, so the slot number alone cannot tell them apart. Had these
    // calls reached the new tween, it would be paused or held back for 5 s and could not arrive 6
    // frames later.
    old.SetEase(Ease::InQuad).SetDelay(5).Pause();
    old.Kill();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(old.Elapsed(), 0.0f);
    e.RunFrames(6);
    EXPECT_EQ(Pos(o).x, 2.0f);
}

// A plain TEST with its own engine, because the handles must be declared outside the engine's
// scope to outlive it.
TEST(TweenHandles, SafeAfterTheEngineIsGone) {
    tween::Tween kept;
    tween::Sequence seq;
    {
        engine::Engine e;
        auto* o = engine::CreateObject("o");
        kept = tween::Move(o, {1, 0, 0}, 1.0f);
        seq = tween::NewSequence();
        // Two frames of a 1 s move leave it unfinished, so it is the engine's end that makes the
        // handle inactive.
        e.RunFrames(2);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill();
    // With no engine left, setters do nothing and the counting functions return 0.
    seq.Append(kept).Pause();
    EXPECT_EQ(tween::KillAll(), 0);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

// Nothing is made or freed per frame while tweens run: the pool keeps its size.
TEST_F(TweenTest, SteadyStateReusesThePool) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 50; ++i) objects.push_back(Make("o"));
    // 0.1 s is 6 frames, so a cycle ends with its 50 tweens finished and their slots free. From
    // the second cycle on the objects already stand at the target, but their moves still take
    // slots.
    auto cycle = [&] {
        for (auto* o : objects) tween::LocalMove(o, {1, 0, 0}, 0.1f);
        e.RunFrames(6);
    };
    // The first cycle lets the pool grow to what 50 tweens need. Only the size after it is the
    // baseline.
    cycle();
    size_t pool = e.GetSubsystem<tween::System>()->poolSize();
    for (int i = 0; i < 5; ++i) cycle();
    EXPECT_EQ(e.GetSubsystem<tween::System>()->poolSize(), pool);
    EXPECT_EQ(tween::ActiveCount(), 0);
}
