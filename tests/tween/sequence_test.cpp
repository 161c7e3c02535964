// Sequences: the order and timing of what they hold, ids, loops, nesting.
#include "tween_fixture.h"

using tween::Ease;
using tween_test::TweenTest;

namespace {
// The call-backs keep a pointer to their Timeline and read frame when they run, not when Mark is
// called. A Timeline must therefore stay in place and outlive the tweens that carry its marks.
struct Timeline {
    int frame = 0;
    std::vector<std::pair<std::string, int>> events;
    std::function<void()> Mark(std::string what) {
        return [this, what] { events.emplace_back(what, frame); };
    }
};
}  // namespace

TEST_F(TweenTest, SequenceRunsItsPartsInOrderAndOnTime) {
    auto* a = Make("a");
    auto* b = Make("b");
    Timeline tl;
    auto seq = tween::NewSequence();
    // At 60 frames a second, move a ends at 0.2 s, frame 12, and scale a, joined to its start, on
    // frame 6. The interval reaches 0.3 s, frame 18, where the call-back runs, and move b ends at
    // 0.4 s, frame 24. Inserted parts count from the start of the sequence: 0.05 s is frame 3, and
    // 0.1 + 0.05 s is frame 9.
    seq.Append(tween::Move(a, {1, 0, 0}, 0.2f).OnComplete(tl.Mark("move a")))
        .Join(tween::Scale(a, 2.0f, 0.1f).OnComplete(tl.Mark("scale a")))
        .AppendInterval(0.1f)
        .AppendCallback(tl.Mark("call"))
        .Append(tween::Move(b, {0, 1, 0}, 0.1f).OnComplete(tl.Mark("move b")))
        .InsertCallback(0.05f, tl.Mark("early"))
        .Insert(0.1f, tween::Rotate(b, 90.0f, 0.05f).OnComplete(tl.Mark("rotate b")))
        .OnComplete(tl.Mark("done"));
    // Appended parts add up: 0.2 + 0.1 + 0.1. The joined and inserted ones end inside that span
    // and add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.4f);
    // The loop counts in the field the marks read, so an event carries the number of the frame
    // that ran it, starting from 1.
    for (tl.frame = 1; tl.frame <= 40; ++tl.frame) e.Frame();
    const std::vector<std::pair<std::string, int>> expected = {
        {"early", 3}, {"scale a", 6}, {"rotate b", 9}, {"move a", 12}, {"call", 18}, {"move b", 24}, {"done", 24},
    };
    // Comparing the whole list also fixes the order within frame 24: the last part completes
    // before the sequence does.
    EXPECT_EQ(tl.events, expected);
    EXPECT_EQ(Pos(a), (engine::Vec3{1, 0, 0}));
    EXPECT_EQ(Pos(b), (engine::Vec3{0, 1, 0}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ALaterPartStartsFromWhereTheEarlierOneLeftIt) {
    auto* o = Make("o");
    auto seq = tween::NewSequence();
    seq.Append(tween::LocalMove(o, {1, 0, 0}, 0.1f)).Append(tween::LocalMove(o, {3, 0, 0}, 0.2f).SetEase(Ease::Linear));
    e.RunFrames(6);
    EXPECT_EQ(o->transform().localPosition().x, 1.0f);
    e.RunFrames(6);
    // Halfway from 1 to 3. Had the second move read its start when it was built, at 0, this would
    // be 1.5.
    EXPECT_NEAR(o->transform().localPosition().x, 2.0f, 1e-4);
    e.RunFrames(6);
    EXPECT_EQ(o->transform().localPosition().x, 3.0f);
}

// The hint hand: a new sequence under a fresh id; stopping the hint pauses it
// and kills by that id, so its completion never runs.
TEST_F(TweenTest, SequenceKilledByItsIdRunsNothingMore) {
    auto* hand = Make("hand");
    bool done = false;
    auto seq = tween::NewSequence();
    std::string id = tween::NewId();
    // Ids must differ, or the kill below could end some other tween too.
    EXPECT_NE(id, tween::NewId());
    seq.Append(tween::Move(hand, {2, 0, 0}, 0.3f)).OnComplete([&] { done = true; }).SetId(id).Play();
    e.RunFrames(9);
    seq.Pause();
    // A paused sequence is still found by its id; the result is the number killed.
    EXPECT_EQ(tween::Kill(id), 1);
    float x = Pos(hand).x;
    // Nine of the 18 frames have run, so 30 more would take a running sequence well past its end.
    e.RunFrames(30);
    EXPECT_FALSE(done);
    EXPECT_EQ(Pos(hand).x, x);
}

TEST_F(TweenTest, SequenceLoopsReplayTheirParts) {
    auto* o = Make("o");
    int calls = 0, steps = 0;
    auto seq = tween::NewSequence();
    seq.Append(tween::LocalMove(o, {1, 0, 0}, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; });
    e.RunFrames(3);
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 1e-4);
    e.RunFrames(6);  // a third of the way into the second loop
    // A loop is 6 frames. By frame 9 the call-back at the end of the first loop has run once, and
    // the second loop is 3 frames along, which puts x at 0.5 again.
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 1e-4);
    e.RunFrames(9);
    EXPECT_EQ(calls, 3);
    // The last loop counts as a step too, besides ending the sequence.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(seq.IsActive());

    // Yoyo: the second loop plays the parts backwards.
    auto* p = Make("p");
    tween::NewSequence()
        .Append(tween::LocalMove(p, {2, 0, 0}, 0.1f).SetEase(Ease::Linear))
        .SetLoops(2, tween::LoopType::Yoyo);
    e.RunFrames(6);
    EXPECT_EQ(p->transform().localPosition().x, 2.0f);
    e.RunFrames(3);
    EXPECT_NEAR(p->transform().localPosition().x, 1.0f, 1e-4);
    e.RunFrames(3);
    EXPECT_EQ(p->transform().localPosition().x, 0.0f);
}

TEST_F(TweenTest, NestedSequencesAndDelaysInside) {
    auto* o = Make("o");
    Timeline tl;
    auto inner = tween::NewSequence();
    inner.AppendCallback(tl.Mark("inner start"))
        .Append(tween::LocalMove(o, {1, 0, 0}, 0.1f))
        .AppendCallback(tl.Mark("inner end"));
    auto outer = tween::NewSequence();
    outer.Append(tween::DelayedCall(0.1f, tl.Mark("first")))
        .Append(inner)
        .Append(tween::Scale(o, 0.5f, 0.1f).SetDelay(0.05f).OnStart(tl.Mark("scale starts")));
    // 0.1 for the delayed call, 0.1 for the inner sequence and 0.15 for the scale, whose own delay
    // counts towards its length.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.35f);
    for (tl.frame = 1; tl.frame <= 30; ++tl.frame) e.Frame();
    const std::vector<std::pair<std::string, int>> expected = {
        {"first", 6}, {"inner start", 6}, {"inner end", 12}, {"scale starts", 15}};
    // The delayed call and the start of the inner sequence share frame 6, in the order appended.
    // The scale's turn comes at 0.2 s, but OnStart waits for its delay: 0.25 s, frame 15.
    EXPECT_EQ(tl.events, expected);
    EXPECT_EQ(o->transform().localScale().x, 0.5f);
}

TEST_F(TweenTest, OnlyFreshTweensJoinASequence) {
    auto* o = Make("o");
    auto running = tween::Move(o, {1, 0, 0}, 1.0f);
    // One frame is enough to start the tween, and a started tween is refused.
    e.Frame();
    tween_test::LogCapture log;
    auto seq = tween::NewSequence();
    seq.Append(running);
    EXPECT_TRUE(log.Contains("has not started", engine::log::Level::Warning));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.0f);
    seq.Append(seq);  // nor itself
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warning).size(), 2u);
    // Inside a sequence a tween answers to the sequence only.
    auto part = tween::Scale(o, 2.0f, 0.5f);
    seq.Append(part);
    // Both calls are ignored on a part: it stays active and still reaches its end value after 0.5
    // s.
    part.Pause();
    part.Kill();
    EXPECT_TRUE(part.IsActive());
    e.RunFrames(30);
    EXPECT_EQ(o->transform().localScale().x, 2.0f);
}

TEST_F(TweenTest, ASequenceWithADestroyedTargetEndsQuietly) {
    auto* o = Make("o");
    bool called = false;
    auto seq = tween::NewSequence();
    seq.Append(tween::Move(o, {1, 0, 0}, 0.2f)).AppendCallback([&] { called = true; }).OnComplete([&] {
        called = true;
    });
    // Frame 3 is in the middle of the move, so the target vanishes while the tween is writing to
    // it.
    e.RunFrames(3);
    engine::Destroy(o);
    e.RunFrames(30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(seq.IsActive());
}

// A replay started by a sequence's own call-back kills that sequence too:
// nothing after the call-back runs.
TEST_F(TweenTest, KillAllFromInsideASequenceStopsItThere) {
    auto* o = Make("o");
    std::vector<std::string> events;
    auto seq = tween::NewSequence();
    seq.AppendCallback([&] {
           events.push_back("replay");
           tween::KillAll();
       })
        .AppendCallback([&] { events.push_back("same time, after"); })
        .Append(tween::Move(o, {1, 0, 0}, 0.1f))
        .OnComplete([&] { events.push_back("done"); });
    e.RunFrames(20);
    // Both call-backs are due at time 0, so the kill must take effect within the running update,
    // not after it.
    EXPECT_EQ(events, (std::vector<std::string>{"replay"}));
    EXPECT_EQ(Pos(o).x, 0.0f);

    // Complete() runs everything to the end at once.
    events.clear();
    // No frame runs here: Complete itself puts the target at its end and runs the call-back before
    // it returns.
    auto whole = tween::NewSequence();
    whole.Append(tween::Move(o, {2, 0, 0}, 1.0f)).AppendCallback([&] { events.push_back("end"); });
    whole.Complete();
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    EXPECT_EQ(Pos(o).x, 2.0f);
    EXPECT_FALSE(whole.IsActive());
}
