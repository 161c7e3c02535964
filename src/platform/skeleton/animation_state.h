#pragma once
// Plays a skeleton's animations on numbered tracks. Each track runs one
// animation at a time (with a queue of ones to follow); every Apply starts
// from the setup pose and lays the tracks over it in order, so a higher track
// wins on the bones and slots it keys and nothing outlives the animation that
// keyed it.
//
//   state.SetAnimation(0, "z-04-be", true);
//   auto id = state.AddCompleteListener([](skeleton::TrackEntry& e) { ... });
//   state.Update(dt);
//   state.Apply(skeleton);
//   skeleton.UpdateWorldTransform();
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/skeleton.h"

namespace skeleton {

// One animation started on a track.
class TrackEntry {
public:
    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds played since the entry started (not wrapped).
    float trackTime() const { return trackTime_; }
    // Where in the animation the pose is taken: wrapped when looping, held at
    // the duration when not.
    float animationTime() const;
    // Seconds still to wait before a queued entry starts on an empty track.
    float delay() const { return delay_; }
    // True once a non-looping entry has played to its end.
    bool isComplete() const { return completed_; }
    // True once SetAnimation or a clear took the entry off its track.
    bool interrupted() const { return interrupted_; }

private:
    friend class AnimationState;
    // Keeps the animation alive for as long as anyone holds the entry.
    std::shared_ptr<const SkeletonData> data_;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float trackTime_ = 0;
    float delay_ = 0;
    // For a queued entry: its predecessor's track time at which it starts.
    float startAt_ = 0;
    bool completed_ = false;
    bool interrupted_ = false;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;
using CompleteListener = std::function<void(TrackEntry&)>;

struct ListenerId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerId&) const = default;
};

class AnimationState {
public:
    // Tracks above this are refused: a track number is a small layer index.
    static constexpr int kMaxTracks = 16;

    AnimationState() = default;
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    const SkeletonData* data() const { return data_.get(); }

    // Starts `name` on `track` at once, replacing what ran there (and what
    // was queued after it). An unknown name warns, names the skeleton and
    // leaves the track as it was: the running animation plays on.
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    // Queues `name` after the last entry of `track`. It starts when that entry
    // has played `delay` seconds; a delay of 0 or less counts from the end of
    // that entry's current pass (a looping one finishes its loop first), so
    // -0.2 starts it 0.2 s early. On an empty track it starts after `delay`.
    TrackEntryPtr AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    // The entry running on `track`, or nothing.
    TrackEntryPtr GetCurrent(int track) const;
    // Stops `track` (and its queue); the bones it keyed go back to the setup pose.
    void ClearTrack(int track);
    void ClearTracks();

    // Multiplies every delta time given to Update; 0 freezes every track.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    // Called each time a looping entry completes a pass and once when a
    // non-looping entry reaches its end. Listeners run at the end of Update,
    // in the order they were added; they may add or remove listeners and
    // start animations. An entry replaced by a listener reports no further
    // completions of that Update.
    ListenerId AddCompleteListener(CompleteListener listener);
    void RemoveCompleteListener(ListenerId id);

    // Advances every track by `dt` seconds times the time scale, then
    // notifies the completions that happened.
    void Update(float dt);
    // Poses `skeleton` (made from the same data): setup pose, then each track
    // in order. The caller then updates the world transforms.
    void Apply(Skeleton& skeleton) const;

private:
    struct Track {
        TrackEntryPtr current;
        std::deque<TrackEntryPtr> queue;
    };
    struct Listener {
        ListenerId id;
        // Shared, so that a listener removing itself is not destroyed while it runs.
        std::shared_ptr<const CompleteListener> call;
    };

    const Animation* Find(int track, std::string_view name, const char* verb) const;
    Track* TrackAt(int track);
    TrackEntryPtr NewEntry(int track, const Animation* animation, bool loop) const;
    void Advance(Track& track, float dt);
    void Completions(const TrackEntryPtr& entry, float from, float to);
    void Interrupt(Track& track);
    void Dispatch();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
    std::vector<Listener> listeners_;
    unsigned nextListener_ = 1;
    std::vector<TrackEntryPtr> pending_;  // completions waiting for Dispatch
    bool dispatching_ = false;
    mutable bool reportedMismatch_ = false;
};

}  // namespace skeleton
