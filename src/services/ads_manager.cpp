/*
 * Reads the ad settings, starts the ad network and runs the cycle of load, show and reward for one
 * ad unit. Awake copies the settings into the manager, and Start hands the key to the network and
 * registers the event handlers once it reports back. Those handlers do not touch the manager
 * themselves: they post to a shared queue, and Update drains it, so the retry count and the
 * pending reward change in one place. A closed or undisplayable ad leads straight to the next
 * load, a failed load to a delayed one.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/analytics/analytics.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/tween/tween.h"
#include "services/toast_util.h"
#include "shell/core/resources_cache.h"

HH_COMPONENT(AdsManager, "AdsManager");

// Gives null when the asset is missing, unreadable, malformed or not an object. A key that is
// absent or of the wrong type costs only that key.
std::shared_ptr<MaxSettings> MaxSettings::Load(const std::string& path) {
    auto file = engine::resources::Find(path, {".json"});
    auto text = file ? engine::resources::ReadText(*file) : std::nullopt;
    if (!text) {
        engine::log::Warning("ad settings \"{}\" not found", path);
        return nullptr;
    }
    engine::json::ParseError bad;
    auto parsed = engine::json::Parse(*text, &bad);
    if (!parsed) {
        engine::log::Error("{}: the ad settings cannot be read: {}", *file, bad.message);
        return nullptr;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        engine::log::Error("{}: the ad settings are not a JSON object", *file);
        return nullptr;
    }
    auto s = std::make_shared<MaxSettings>();
    // A key of the wrong type is named and left at its default.
    auto text_ = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::log::Error("{}: \"{}\" must be a text; it is left empty", *file, key);
    };
    text_("maxSdkKey", s->maxSdkKey);
    text_("androidRewardedAdUnitID", s->androidRewardedAdUnitID);
    text_("iOSRewardedAdUnitID", s->iOSRewardedAdUnitID);
    if (auto it = j.find("showMediationDebugger"); it != j.end()) {
        if (it->is_boolean())
            s->showMediationDebugger = it->get<bool>();
        else
            engine::log::Error("{}: \"showMediationDebugger\" must be true or false; it is left off", *file);
    }
    // Comes from the ad library, so a "version" key in the asset has no effect.
    s->version = ads::Get().Version();
    return s;
}

std::shared_ptr<MaxSettings> MaxSettings::Settings() {
    // A failed load leaves the cache null, so the next call tries the asset again.
    if (!_settings) _settings = Load("MaxSettings");
    return _settings;
}

void AdsManager::Awake() {
    if (!StartUpSingleton()) return;
    maxSettings = MaxSettings::Settings();
    // Without settings the ad unit id stays empty, and loading, showing and the handlers'
    // registration are then all skipped by their own checks on it.
    if (maxSettings) {
        maxSdkKey = maxSettings->maxSdkKey;
        isShowMediationDebugger = maxSettings->showMediationDebugger;
        rewardedAdUnitId = maxSettings->androidRewardedAdUnitID;
    }
}

void AdsManager::Start() {
    if (isInitialized) return;
    engine::Handle<AdsManager> self = this;
    ads::Network& network = ads::Get();
    network.SetSdkKey(maxSdkKey);
    // The network reports its start-up on its own thread: continue on ours.
    network.Initialize([self, queue = ExecuteOnMainThread] {
        queue->Post([self] {
            AdsManager* m = self.get();
            if (!m) return;
            engine::log::Info("MAX SDK Initialized");
            m->InitializeRewardedAds();
            if (m->isShowMediationDebugger) ads::Get().ShowMediationDebugger();
            // Set last, so IsInitialized() turns true only after the handlers are registered and
            // the first load requested.
            m->isInitialized = true;
        });
    });
}

void AdsManager::Update() { ExecuteOnMainThread->Drain("AdsManager"); }

void AdsManager::InitializeRewardedAds() {
    if (rewardedAdUnitId.empty()) return;
    // Each handler may run on the network's thread: it only posts.
    ads::RewardedEvents ev;
    std::shared_ptr<MainThreadQueue> queue = ExecuteOnMainThread;
    engine::Handle<AdsManager> self = this;
    // Turns a member function without arguments into a queued job, so that the handlers below need
    // only name the step to run.
    auto post = [queue, self](void (AdsManager::*step)()) {
        queue->Post([self, step] {
            if (AdsManager* m = self.get()) (m->*step)();
        });
    };
    ev.loaded = [post](const std::string&) { post(&AdsManager::OnRewardedAdLoadedEvent); };
    ev.loadFailed = [post](const std::string&, const std::string&) { post(&AdsManager::OnRewardedAdLoadFailedEvent); };
    ev.displayed = [](const std::string&, const ads::AdInfo&) {};
    ev.clicked = [](const std::string&, const ads::AdInfo&) {};
    // Neither a failed display nor a closed ad changes the retry count; both ask for the next ad
    // at once.
    ev.displayFailed = [post](const std::string&, const std::string&, const ads::AdInfo&) {
        post(&AdsManager::LoadRewardedAd);
    };
    ev.hidden = [post](const std::string&, const ads::AdInfo&) { post(&AdsManager::LoadRewardedAd); };
    ev.rewardReceived = [post](const std::string&, const std::string&, int, const ads::AdInfo&) {
        engine::log::Info("Rewarded ad received reward");
        post(&AdsManager::DeliverReward);
    };
    // The unit and info arrive by reference and the job runs after this handler has returned, so
    // both are copied into it.
    ev.revenuePaid = [queue, self](const std::string& unit, const ads::AdInfo& info) {
        queue->Post([self, unit, info] {
            if (AdsManager* m = self.get()) m->TrackRevenue(unit, info);
        });
    };
    // Registered before the first load, so that its result finds the handlers in place.
    ads::Get().SetRewardedEvents(std::move(ev));
    LoadRewardedAd();
}

// Doubles per failure up to a ceiling: 1 failure waits 2 s, 3 wait 8 s, 6 or more wait 64 s.
float AdsManager::RetryDelay(int failures) { return std::pow(2.0f, static_cast<float>(std::min(6, failures))); }

void AdsManager::OnRewardedAdLoadedEvent() { retryRewardedAttempt = 0; }

void AdsManager::OnRewardedAdLoadFailedEvent() {
    // Counted before the delay is worked out, so the first failure waits 2 s, not 1 s.
    ++retryRewardedAttempt;
    engine::Handle<AdsManager> self = this;
    // Game time, not the tween clock: the retry waits like any other game delay.
    tween::DelayedCall(RetryDelay(retryRewardedAttempt), [self] {
        if (AdsManager* m = self.get()) m->LoadRewardedAd();
    }).SetUpdate(false);
}

void AdsManager::LoadRewardedAd() {
    if (!rewardedAdUnitId.empty()) ads::Get().LoadRewardedAd(rewardedAdUnitId);
}

bool AdsManager::IsRewardedAdReady() const {
    return !rewardedAdUnitId.empty() && ads::Get().IsRewardedAdReady(rewardedAdUnitId);
}

// Readiness is tested when the job runs, not when the call is made. If no ad is ready, the player
// gets a message and OnCompleted is dropped without being called.
void AdsManager::ShowRewardedAd(std::function<void()> OnCompleted) {
    engine::Handle<AdsManager> self = this;
    ExecuteOnMainThread->Post([self, OnCompleted = std::move(OnCompleted)]() mutable {
        AdsManager* m = self.get();
        if (!m) return;
        if (!m->IsRewardedAdReady()) {
            ToastUtil::ShowMessage(kNotAvailable, ToastUtil::Position::Center, 2);
            return;
        }
        // Stored before the ad is shown, so the reward event finds it. It replaces a call-back
        // left over from an ad that was closed without a reward.
        m->OnRewardEarned = std::move(OnCompleted);
        ads::Get().ShowRewardedAd(m->rewardedAdUnitId);
    });
}

void AdsManager::DeliverReward() {
    auto reward = std::move(OnRewardEarned);
    // Cleared before the call, so one request pays at most once: a second reward event finds
    // nothing. A moved-from std::function is not guaranteed to be empty, hence the explicit null.
    OnRewardEarned = nullptr;
    if (reward) reward();
}

void AdsManager::TrackRevenue(const std::string&, const ads::AdInfo& info) {
    analytics::Get().LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                {"ad_source", info.networkName},
                                                {"ad_unit_name", info.adUnitIdentifier},
                                                {"ad_format", info.adFormat},
                                                {"value", info.revenue},
                                                {"currency", std::string("USD")}});
}
