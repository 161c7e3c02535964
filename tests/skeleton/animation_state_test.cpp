#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/skeleton/animation_state.h"
#include "skeleton/puppet_fixture.h"
#include "support/log_capture.h"

using engine::log::Level;
using skeleton::AnimationState;
using skeleton::TrackEntry;
using testing_support::LogCapture;

// A puppet, its state and a record of every completion (animation names).
// Every time step below is a sum of binary fractions, so times are exact.
class PuppetState : public ::testing::Test {
protected:
    PuppetState() : data_(skeleton::ParseSkeletonData(kPuppetJson, "puppet.json")), sk_(data_), state_(data_) {
        state_.AddCompleteListener([this](TrackEntry& e) { completed_.push_back(e.animationName()); });
    }
    // Advances and poses, as the component does every frame.
    void Step(float dt) {
        state_.Update(dt);
        state_.Apply(sk_);
        sk_.UpdateWorldTransform();
    }
    float HeadRotation() { return sk_.FindBone("head")->rotation; }
    float BodyY() { return sk_.FindBone("body")->y; }
    std::string FaceAttachment() {
        auto* a = sk_.FindSlot("face")->attachment;
        return a ? a->name : "(none)";
    }

    std::shared_ptr<const skeleton::SkeletonData> data_;
    skeleton::Skeleton sk_;
    AnimationState state_;
    std::vector<std::string> completed_;
};

TEST_F(PuppetState, ALoopingAnimationWrapsAndCompletesEveryPass) {
    auto entry = state_.SetAnimation(0, "nod", true);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->trackIndex(), 0);
    Step(0.5f);
    EXPECT_FLOAT_EQ(HeadRotation(), 20);
    EXPECT_TRUE(completed_.empty());

    Step(0.75f);  // 1.25 s: a quarter into the second pass
    EXPECT_EQ(completed_, std::vector<std::string>{"nod"});
    EXPECT_FLOAT_EQ(entry->animationTime(), 0.25f);
    EXPECT_FLOAT_EQ(HeadRotation(), 10);

    Step(2.0f);  // one long frame over two more ends of the loop
    EXPECT_EQ(completed_.size(), 3u);
    EXPECT_FLOAT_EQ(entry->trackTime(), 3.25f);
    EXPECT_FALSE(entry->isComplete());
}

TEST_F(PuppetState, ANonLoopingAnimationCompletesOnceAndHoldsItsLastFrame) {
    auto entry = state_.SetAnimation(0, "cheer", false);
    Step(0.25f);
    EXPECT_EQ(FaceAttachment(), "face_happy");  // switched at its key time
    EXPECT_FLOAT_EQ(BodyY(), 1.5f);             // setup 1 plus half of the keyed 1
    EXPECT_EQ(sk_.drawOrder()[0]->data->name, "body");
    Step(0.75f);
    EXPECT_TRUE(completed_.empty());  // 1 s of 1.5 s

    Step(0.5f);
    EXPECT_EQ(completed_, std::vector<std::string>{"cheer"});
    EXPECT_TRUE(entry->isComplete());
    for (int i = 0; i < 4; ++i) Step(1.0f);
    EXPECT_EQ(completed_.size(), 1u);

    // The last frame: moved up, stretched, face hidden, drawn in front, faded out.
    EXPECT_FLOAT_EQ(entry->animationTime(), 1.5f);
    EXPECT_FLOAT_EQ(BodyY(), 2.0f);
    EXPECT_FLOAT_EQ(sk_.FindBone("body")->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(sk_.FindBone("body")->scaleY, 0.5f);
    EXPECT_EQ(FaceAttachment(), "(none)");
    EXPECT_EQ(sk_.drawOrder()[0]->data->name, "face");
    EXPECT_EQ(sk_.FindSlot("face")->color, engine::Color::Clear());
    EXPECT_FLOAT_EQ(sk_.FindBone("head")->worldPosition().y, 2.0f + 0.5f * 0.5f);
}

TEST_F(PuppetState, TimeScaleZeroFreezesThePoseWithoutCompletions) {
    auto entry = state_.SetAnimation(0, "nod", true);
    Step(0.25f);
    ASSERT_FLOAT_EQ(HeadRotation(), 10);
    state_.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Step(1.0f);
    EXPECT_FLOAT_EQ(HeadRotation(), 10);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.25f);
    EXPECT_TRUE(completed_.empty());

    state_.SetTimeScale(0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(HeadRotation(), 20);
    state_.SetTimeScale(-1);  // no playing backwards
    EXPECT_EQ(state_.timeScale(), 0);
}

TEST_F(PuppetState, SetAnimationReplacesTheRunningOne) {
    auto cheer = state_.SetAnimation(0, "cheer", false);
    Step(0.5f);
    ASSERT_FLOAT_EQ(BodyY(), 2.0f);
    ASSERT_EQ(FaceAttachment(), "face_happy");

    auto nod = state_.SetAnimation(0, "nod", false);
    EXPECT_EQ(state_.GetCurrent(0), nod);
    EXPECT_TRUE(cheer->interrupted());
    Step(0.5f);
    // What only "cheer" keyed is back in the setup pose.
    EXPECT_FLOAT_EQ(BodyY(), 1.0f);
    EXPECT_EQ(FaceAttachment(), "face_normal");
    EXPECT_EQ(sk_.drawOrder()[0]->data->name, "body");
    EXPECT_FLOAT_EQ(HeadRotation(), 20);
    Step(2.0f);
    EXPECT_EQ(completed_, std::vector<std::string>{"nod"});  // never "cheer"

    // Restarting the same animation starts it from its beginning.
    state_.SetAnimation(0, "nod", false);
    Step(0.25f);
    EXPECT_FLOAT_EQ(HeadRotation(), 10);
}

TEST_F(PuppetState, AnUnknownNameWarnsAndTheRunningAnimationPlaysOn) {
    LogCapture log;
    auto nod = state_.SetAnimation(0, "nod", true);
    Step(0.25f);
    EXPECT_FALSE(state_.SetAnimation(0, "z-roi5", false));
    EXPECT_FALSE(state_.AddAnimation(0, "z-roi6", false));
    ASSERT_EQ(log.Count(Level::Warning), 2);
    EXPECT_NE(log.Text(Level::Warning).find("animation \"z-roi5\" not found in skeleton \"puppet\""), std::string::npos)
        << log.Text(Level::Warning);
    EXPECT_EQ(state_.GetCurrent(0), nod);
    EXPECT_FALSE(nod->interrupted());
    Step(0.25f);
    EXPECT_FLOAT_EQ(HeadRotation(), 20);

    // Nothing on an empty track: the skeleton stays in its setup pose.
    EXPECT_FALSE(state_.SetAnimation(1, "missing", true));
    EXPECT_FALSE(state_.GetCurrent(1));
    // A track number out of range is refused the same way.
    log.Clear();
    EXPECT_FALSE(state_.SetAnimation(AnimationState::kMaxTracks, "nod", true));
    EXPECT_FALSE(state_.SetAnimation(-1, "nod", true));
    EXPECT_EQ(log.Count(Level::Warning), 2);
}

TEST_F(PuppetState, AStateWithoutDataPlaysNothingAndSaysWhy) {
    LogCapture log;
    AnimationState empty;
    EXPECT_FALSE(empty.SetAnimation(0, "anim", false));
    empty.Update(1);
    EXPECT_NE(log.Text(Level::Warning).find("animation \"anim\" not found: the skeleton has no data"),
              std::string::npos);
}

TEST_F(PuppetState, QueuedAnimationsFollowTheOneBefore) {
    // After a non-looping one: at its end, with the leftover time.
    state_.SetAnimation(0, "blink", false);
    auto nod = state_.AddAnimation(0, "nod", true);
    Step(0.375f);
    EXPECT_EQ(completed_, std::vector<std::string>{"blink"});
    EXPECT_EQ(state_.GetCurrent(0), nod);
    EXPECT_FLOAT_EQ(nod->trackTime(), 0.125f);

    // After a looping one: at the end of its current pass, 0.25 s early.
    Step(1.0f);  // nod at 1.125: one pass done
    auto cheer = state_.AddAnimation(0, "cheer", false, -0.25f);
    Step(0.5f);  // 1.625, the switch at 1.75 not reached
    EXPECT_EQ(state_.GetCurrent(0), nod);
    Step(0.25f);
    EXPECT_EQ(state_.GetCurrent(0), cheer);
    EXPECT_FLOAT_EQ(cheer->trackTime(), 0.125f);
    EXPECT_EQ(completed_, (std::vector<std::string>{"blink", "nod"}));

    // With a positive delay: seconds after the one before started.
    state_.AddAnimation(0, "blink", false, 0.5f);
    Step(0.25f);
    EXPECT_EQ(state_.GetCurrent(0), cheer);
    Step(0.25f);
    EXPECT_EQ(state_.GetCurrent(0)->animationName(), "blink");

    // On an empty track the delay is a wait before anything shows.
    state_.ClearTrack(0);
    auto later = state_.AddAnimation(0, "cheer", false, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(BodyY(), 1.0f);
    EXPECT_FLOAT_EQ(later->delay(), 0.25f);
    Step(0.5f);  // started 0.25 s ago
    EXPECT_FLOAT_EQ(later->trackTime(), 0.25f);
    EXPECT_FLOAT_EQ(BodyY(), 1.5f);

    // SetAnimation drops the queue too.
    auto queued = state_.AddAnimation(0, "nod", false);
    state_.SetAnimation(0, "blink", false);
    Step(5.0f);
    EXPECT_TRUE(queued->interrupted());
    EXPECT_EQ(state_.GetCurrent(0)->animationName(), "blink");
}

TEST_F(PuppetState, ListenersComeAndGoEvenDuringACompletion) {
    state_.SetAnimation(0, "nod", true);
    int once = 0;
    skeleton::ListenerId self;
    // Listens for the first completion only, as a landing highlight does.
    self = state_.AddCompleteListener([&](TrackEntry&) {
        ++once;
        state_.RemoveCompleteListener(self);
    });
    auto removedLater = state_.AddCompleteListener([&](TrackEntry&) { FAIL() << "removed by the listener before"; });
    int before = 0;
    auto remover = state_.AddCompleteListener([&](TrackEntry&) { ++before; });
    state_.RemoveCompleteListener(removedLater);
    Step(3.0f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(completed_.size(), 3u);

    state_.RemoveCompleteListener(remover);
    Step(1.0f);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(completed_.size(), 4u);
}

TEST_F(PuppetState, AListenerMayStartTheNextAnimation) {
    state_.SetAnimation(0, "nod", true);
    state_.AddCompleteListener([&](TrackEntry& e) {
        if (e.animationName() == "nod") state_.SetAnimation(0, "blink", false);
    });
    // Two passes end in this frame; the first starts "blink", so the
    // replaced loop reports no second one.
    Step(2.5f);
    EXPECT_EQ(completed_, std::vector<std::string>{"nod"});
    EXPECT_EQ(state_.GetCurrent(0)->animationName(), "blink");
    Step(0.25f);
    EXPECT_EQ(completed_, (std::vector<std::string>{"nod", "blink"}));
}

TEST_F(PuppetState, HigherTracksWinOnWhatTheyKey) {
    state_.SetAnimation(0, "cheer", false);
    state_.SetAnimation(1, "blink", false);
    Step(0.5f);
    EXPECT_EQ(FaceAttachment(), "face_normal");  // blink's hold beats cheer's face_happy
    EXPECT_FLOAT_EQ(BodyY(), 2.0f);              // cheer still moves the body
    state_.ClearTrack(1);
    Step(0.0f);
    EXPECT_EQ(FaceAttachment(), "face_happy");
    state_.ClearTracks();
    Step(0.0f);
    EXPECT_EQ(FaceAttachment(), "face_normal");
    EXPECT_FLOAT_EQ(BodyY(), 1.0f);
}

TEST(TrackEntryLife, AnEntryKeepsItsAnimationAfterTheStateAndDataAreGone) {
    skeleton::TrackEntryPtr entry;
    {
        AnimationState state(skeleton::ParseSkeletonData(kPuppetJson, "puppet.json"));
        entry = state.SetAnimation(0, "nod", true);
    }
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "nod");
    EXPECT_FLOAT_EQ(entry->animation().duration, 1.0f);
}
