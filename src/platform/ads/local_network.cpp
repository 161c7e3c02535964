/*
 * Imitates an ad network by queueing timed tasks that call the game's events. After adds a task to
 * tasks_, and depending on the clock either the worker thread in Run or the caller of AdvanceFrame
 * takes it out when it is due. A load sets a flag for its unit, ShowRewardedAd uses the flag up
 * and marks the unit as showing, Finish pays the reward and CloseVideo ends the showing. Tasks and
 * events run with mutex_ released, because they may lock it again.
 */
#include "platform/ads/local_network.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/core/random_range.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"

namespace ads {

LocalNetworkSettings LocalNetworkSettings::FromJson(const std::string& text) {
    LocalNetworkSettings s;
    engine::json::ParseError bad;
    auto parsed = engine::json::Parse(text, &bad);
    if (!parsed) {
        engine::log::Warning("ad network settings cannot be read ({}); using the defaults", bad.message);
        return s;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        engine::log::Warning("ad network settings are not a JSON object; using the defaults");
        return s;
    }
    // A missing key keeps the default silently; a wrong type or a negative number keeps it with a
    // warning.
    auto number = [&](const char* key, double& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_number() && it->get<double>() >= 0)
            out = it->get<double>();
        else
            engine::log::Warning("ad network setting \"{}\" must be a number, 0 or more; using {}", key, out);
    };
    number("fillRate", s.fillRate);
    number("initSeconds", s.initSeconds);
    number("loadSeconds", s.loadSeconds);
    number("videoSeconds", s.videoSeconds);
    number("revenue", s.revenue);
    if (auto it = j.find("clock"); it != j.end()) {
        if (*it == "frames")
            s.clock = LocalNetworkSettings::Clock::Frames;
        else if (*it != "wall")
            engine::log::Warning("ad network setting \"clock\" must be \"wall\" or \"frames\"; using the wall clock");
    }
    if (auto it = j.find("seed"); it != j.end()) {
        // The range is checked on the 64-bit value before narrowing: with a 32-bit unsigned,
        // 4294967296 would otherwise become 0.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<unsigned>::max())
            s.seed = it->get<unsigned>();
        else
            engine::log::Warning("ad network setting \"seed\" must be a whole number from 0 to {}; using {}",
                                 std::numeric_limits<unsigned>::max(), s.seed);
    }
    return s;
}

LocalNetwork::LocalNetwork(LocalNetworkSettings settings) : settings_(settings), random_(settings.seed) {
    // Started in the body, when the members the thread uses are constructed. With the frames clock
    // worker_ stays empty, hence the joinable test in the destructor.
    if (settings_.clock == LocalNetworkSettings::Clock::Wall) worker_ = std::thread([this] { Run(); });
}

LocalNetwork::~LocalNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that Run cannot miss it between its test and its wait. Tasks still
        // queued are dropped; one already running finishes before join returns.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// With the frames clock this reads frameTime_, so the caller must hold mutex_.
std::chrono::steady_clock::time_point LocalNetwork::Now() const {
    if (settings_.clock == LocalNetworkSettings::Clock::Wall) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point{} +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frameTime_));
}

void LocalNetwork::AdvanceFrame(double seconds) {
    if (settings_.clock != LocalNetworkSettings::Clock::Frames) return;
    std::unique_lock lock(mutex_);
    // A negative time counts as 0, so the clock never runs back. With frames of 0.25 s, a load of
    // 1 s asked for between frames ends in the fourth call.
    frameTime_ += std::max(0.0, seconds);
    // Tasks that come due now run now, those they add with no delay too.
    while (!tasks_.empty() && tasks_.top().at <= Now()) {
        auto task = tasks_.top().task;
        tasks_.pop();
        lock.unlock();
        task();
        lock.lock();
    }
}

void LocalNetwork::After(double seconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        auto at = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
        // The order number breaks ties, so tasks due at the same moment run in the order they were
        // added. That keeps the reward ahead of the hidden event when both are queued at the same
        // frame time.
        tasks_.push({at, nextOrder_++, std::move(task)});
    }
    wake_.notify_all();
}

void LocalNetwork::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // Copied, because wait_until releases the lock and a push may then rearrange the queue.
        // After wakes this wait, so a new task that is due sooner is seen at once.
        auto at = tasks_.top().at;
        if (std::chrono::steady_clock::now() < at) {
            wake_.wait_until(lock, at);
            continue;
        }
        auto task = tasks_.top().task;
        tasks_.pop();
        lock.unlock();
        task();  // the network's call-backs come from this thread
        lock.lock();
    }
}

void LocalNetwork::SetSdkKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    sdkKey_ = key;
}

void LocalNetwork::Initialize(std::function<void()> onInitialized) {
    After(settings_.initSeconds, [cb = std::move(onInitialized)] {
        if (cb) cb();
    });
}

void LocalNetwork::SetRewardedEvents(RewardedEvents events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
}

AdInfo LocalNetwork::Info(const std::string& unit) const { return {"Local", unit, "REWARDED", settings_.revenue}; }

void LocalNetwork::LoadRewardedAd(const std::string& unit) {
    After(settings_.loadSeconds, [this, unit] {
        bool filled;
        RewardedEvents ev;
        {
            std::lock_guard lock(mutex_);
            // Drawn when the load ends, not when it is asked for. At a rate of 0.25 a draw of 0.2
            // fills and one of 0.3 does not; a failed load also clears a video that was ready
            // before.
            filled = engine::random_range::Unit<double>(random_) < settings_.fillRate;
            loaded_[unit] = filled;
            ev = events_;
        }
        if (filled && ev.loaded) ev.loaded(unit);
        if (!filled && ev.loadFailed) ev.loadFailed(unit, "No Fill");
    });
}

bool LocalNetwork::IsRewardedAdReady(const std::string& unit) const {
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(unit);
    return it != loaded_.end() && it->second && showing_.empty();
}

void LocalNetwork::ShowRewardedAd(const std::string& unit, const std::string&, const std::string&) {
    RewardedEvents ev;
    VideoPresenter* presenter;
    bool ready;
    {
        std::lock_guard lock(mutex_);
        ++showCalls_;
        auto it = loaded_.find(unit);
        // Tested and claimed under one lock, so two calls cannot both start a video.
        ready = it != loaded_.end() && it->second && showing_.empty();
        if (ready) {
            loaded_[unit] = false;  // a loaded video plays once
            showing_ = unit;
            rewardPaid_ = false;
        }
        ev = events_;
        presenter = presenter_;
    }
    AdInfo info = Info(unit);
    if (!ready) {
        // Even a refusal goes through the queue, so the event is not called from inside this
        // method.
        if (ev.displayFailed) After(0, [ev, unit, info] { ev.displayFailed(unit, "not ready", info); });
        return;
    }
    // Queued before the presenter is called, so displayed comes ahead of the reward even if the
    // presenter finishes at once.
    After(0, [ev, unit, info] {
        if (ev.displayed) ev.displayed(unit, info);
        if (ev.revenuePaid) ev.revenuePaid(unit, info);
    });
    if (presenter)
        presenter->Present(
            settings_.videoSeconds, [this, unit] { Finish(unit, true); }, [this] { CloseVideo(); });
    else
        After(settings_.videoSeconds, [this, unit] {
            Finish(unit, true);
            CloseVideo();
        });
}

void LocalNetwork::Finish(const std::string& unit, bool rewarded) {
    RewardedEvents ev;
    {
        std::lock_guard lock(mutex_);
        // Closing empties showing_, so a 5 s video closed after 3 s finds no match here at its end
        // and pays nothing. rewardPaid_ allows one reward a showing.
        if (showing_ != unit || rewardPaid_ || !rewarded) return;
        rewardPaid_ = true;
        ev = events_;
    }
    AdInfo info = Info(unit);
    After(0, [ev, unit, info] {
        if (ev.rewardReceived) ev.rewardReceived(unit, "coins", 1, info);
    });
}

void LocalNetwork::CloseVideo() {
    RewardedEvents ev;
    std::string unit;
    {
        std::lock_guard lock(mutex_);
        // A second close finds nothing on screen, so hidden is queued once for each showing.
        if (showing_.empty()) return;
        unit = showing_;
        showing_.clear();
        ev = events_;
    }
    AdInfo info = Info(unit);
    After(0, [ev, unit, info] {
        if (ev.hidden) ev.hidden(unit, info);
    });
}

void LocalNetwork::ShowMediationDebugger() {
    std::lock_guard lock(mutex_);
    ++debuggerOpened_;
    engine::log::Info("mediation debugger opened");
}

// The presenter is not owned and must stay alive while it is set; a change takes effect with the
// next ShowRewardedAd.
void LocalNetwork::SetPresenter(VideoPresenter* presenter) {
    std::lock_guard lock(mutex_);
    presenter_ = presenter;
}

int LocalNetwork::showCalls() const {
    std::lock_guard lock(mutex_);
    return showCalls_;
}

int LocalNetwork::debuggerOpened() const {
    std::lock_guard lock(mutex_);
    return debuggerOpened_;
}

namespace {
std::unique_ptr<Network>& slot() {
    static std::unique_ptr<Network> network;
    return network;
}
}  // namespace

Network& Get() {
    if (!slot()) slot() = std::make_unique<LocalNetwork>();
    return *slot();
}

// Destroys the network held before, so references from an earlier Get() end here. After installing
// null, Get() creates a local one again.
void Install(std::unique_ptr<Network> network) { slot() = std::move(network); }

}  // namespace ads
