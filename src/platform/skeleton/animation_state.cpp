/*
 * Keeps the time of the animations on each track and poses a skeleton from them. SetAnimation and
 * AddAnimation put entries on a track; Update moves them with Advance, which hands over to queued
 * entries and has Completions collect finished passes in pending_. Dispatch calls the listeners
 * only after the tracks have moved, so one that starts an animation does not disturb a track in
 * mid-advance. Apply reads the resulting times without changing them.
 */
#include "platform/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace skeleton {

namespace {
// A tiny looping animation under a long frame could otherwise queue
// millions of completions; nobody listens for more than this in one frame.
constexpr long kMaxCompletionsPerUpdate = 100;
}  // namespace

// At 5 s a looping 2 s animation is posed at 1 s and a non-looping one at 2 s. At exactly 2 s the
// looping one is back at 0. A loop without length stays at 0, as fmod by zero would give NaN.
float TrackEntry::animationTime() const {
    float d = animation_->duration;
    if (loop_) return d > 0 ? std::fmod(trackTime_, d) : 0.0f;
    return std::min(trackTime_, d);
}

const Animation* AnimationState::Find(int track, std::string_view name, const char* verb) const {
    if (track < 0 || track >= kMaxTracks) {
        engine::log::Warning("skeleton \"{}\": track {} is out of range (0 to {}); animation \"{}\" not {}",
                             data_ ? data_->name : "", track, kMaxTracks - 1, name, verb);
        return nullptr;
    }
    if (!data_) {
        engine::log::Warning("animation \"{}\" not found: the skeleton has no data", name);
        return nullptr;
    }
    const Animation* a = data_->FindAnimation(name);
    if (!a) engine::log::Warning("animation \"{}\" not found in skeleton \"{}\"", name, data_->name);
    return a;
}

// Needs a track number already checked by Find. Growing fills any gap with empty tracks and can
// move the vector's storage, so the pointer holds only until tracks_ next grows.
AnimationState::Track* AnimationState::TrackAt(int track) {
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
    return &tracks_[track];
}

TrackEntryPtr AnimationState::NewEntry(int track, const Animation* animation, bool loop) const {
    auto entry = std::make_shared<TrackEntry>();
    entry->data_ = data_;
    entry->animation_ = animation;
    entry->track_ = track;
    entry->loop_ = loop;
    return entry;
}

// The flags are set before the pointers are dropped because pending_ or a caller may still hold
// the entries; Dispatch skips the ones marked here.
void AnimationState::Interrupt(Track& track) {
    if (track.current) track.current->interrupted_ = true;
    for (auto& e : track.queue) e->interrupted_ = true;
    track.current.reset();
    track.queue.clear();
}

TrackEntryPtr AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* anim = Find(track, name, "played");
    if (!anim) return nullptr;
    Track& t = *TrackAt(track);
    Interrupt(t);
    auto entry = NewEntry(track, anim, loop);
    t.current = entry;
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* anim = Find(track, name, "queued");
    if (!anim) return nullptr;
    Track& t = *TrackAt(track);
    auto entry = NewEntry(track, anim, loop);
    if (!t.current) {
        entry->delay_ = std::max(delay, 0.0f);
        t.current = entry;
        return entry;
    }
    const TrackEntry& last = t.queue.empty() ? *t.current : *t.queue.back();
    if (delay > 0) {
        entry->startAt_ = delay;
    } else {
        float d = last.animation_->duration;
        // For a 2 s loop at 5 s the current pass ends at 2 * (2 + 1) = 6, so a delay of -0.2 gives
        // 5.8. A non-looping entry already past its end counts from its present time, so with
        // delay 0 the next one need not wait.
        float end = last.loop_ && d > 0 ? d * (std::floor(last.trackTime_ / d) + 1) : std::max(d, last.trackTime_);
        entry->startAt_ = end + delay;
    }
    t.queue.push_back(entry);
    return entry;
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track].current;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    Interrupt(tracks_[track]);
}

void AnimationState::ClearTracks() {
    for (auto& t : tracks_) Interrupt(t);
}

ListenerId AnimationState::AddCompleteListener(CompleteListener listener) {
    ListenerId id{nextListener_++};
    listeners_.push_back({id, std::make_shared<const CompleteListener>(std::move(listener))});
    return id;
}

void AnimationState::RemoveCompleteListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AnimationState::Completions(const TrackEntryPtr& entry, float from, float to) {
    float d = entry->animation_->duration;
    if (!entry->loop_) {
        if (!entry->completed_ && to >= d) {
            entry->completed_ = true;
            pending_.push_back(entry);
        }
        return;
    }
    // Counts the multiples of d crossed: from 1.5 to 4.5 with d = 2 is 2 - 0 = 2 passes. A loop
    // without length counts one pass per step that moves time.
    long passes = d > 0 ? static_cast<long>(std::floor(to / d)) - static_cast<long>(std::floor(from / d))
                        : (to > from ? 1 : 0);
    passes = std::min(passes, kMaxCompletionsPerUpdate);
    for (long i = 0; i < passes; ++i) pending_.push_back(entry);
}

void AnimationState::Advance(Track& track, float dt) {
    while (track.current) {
        TrackEntry& cur = *track.current;
        if (cur.delay_ > 0) {
            if (dt < cur.delay_) {
                cur.delay_ -= dt;
                return;
            }
            dt -= cur.delay_;
            cur.delay_ = 0;
        }
        float from = cur.trackTime_, to = from + dt;
        if (!track.queue.empty()) {
            // A start time already behind the track means now, so time does not run back. With at
            // = 5.8, from = 5.6 and dt = 0.5, the old entry stops at 5.8 and the next one gets the
            // remaining 0.3 s.
            float at = std::max(track.queue.front()->startAt_, from);
            if (to >= at) {
                // The next entry takes over at `at`; the rest of the time is its.
                Completions(track.current, from, at);
                // Written before the move below, which may release the last owner of cur.
                cur.trackTime_ = at;
                track.current = std::move(track.queue.front());
                track.queue.pop_front();
                dt = to - at;
                continue;
            }
        }
        Completions(track.current, from, to);
        cur.trackTime_ = to;
        return;
    }
}

void AnimationState::Dispatch() {
    if (dispatching_) return;  // a listener's own Update: the outer loop delivers
    dispatching_ = true;
    // Walked by index and with a copied pointer, since a listener that calls Update can append to
    // pending_ and move its storage.
    for (size_t i = 0; i < pending_.size(); ++i) {
        TrackEntryPtr entry = pending_[i];
        if (entry->interrupted_) continue;
        // Listeners added during a call first hear the next completion; removed ones are caught by
        // the check against listeners_.
        std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            bool stillListening = std::any_of(listeners_.begin(), listeners_.end(),
                                              [&](const Listener& x) { return x.id == l.id; });
            if (stillListening) (*l.call)(*entry);
        }
    }
    pending_.clear();
    dispatching_ = false;
}

void AnimationState::Update(float dt) {
    dt *= timeScale_;
    if (dt > 0)
        for (auto& t : tracks_) Advance(t, dt);
    Dispatch();
}

void AnimationState::Apply(Skeleton& skeleton) const {
    if (&skeleton.data() != data_.get()) {
        if (!reportedMismatch_)
            engine::log::Error("skeleton \"{}\": animations of \"{}\" cannot pose it", skeleton.data().name,
                               data_ ? data_->name : "(none)");
        reportedMismatch_ = true;
        return;
    }
    skeleton.SetToSetupPose();
    for (const auto& t : tracks_) {
        const TrackEntry* e = t.current.get();
        // An entry still waiting out its delay leaves the pose beneath it untouched.
        if (e && e->delay_ <= 0) e->animation_->Apply(skeleton, e->animationTime());
    }
}

}  // namespace skeleton
