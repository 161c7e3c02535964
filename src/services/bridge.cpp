/*
 * Keeps a single object alive across scenes and forwards game requests to the ads, services and
 * cross-promotion managers. Queries answer false and requests do nothing when the manager behind
 * them has no instance. Analytics and attribution events take separate queues, both drained in
 * Update, and only the analytics queue is tied to the readiness of Firebase.
 */
#include "services/bridge.h"

#include "platform/analytics/analytics.h"
#include "platform/attribution/attribution.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/device.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/image.h"
#include "services/ads_manager.h"
#include "services/cross_ads_manager.h"
#include "services/services_manager.h"

HH_COMPONENT(Bridge, "Bridge",
             .Field("storePageUrl", &Bridge::storePageUrl)
                 .Field("termsOfServiceUrl", &Bridge::termsOfServiceUrl)
                 .Field("privacyPolicyUrl", &Bridge::privacyPolicyUrl));

Bridge* Bridge::Instance() {
    if (applicationIsQuitting) {
        engine::log::Error(
            "[Singleton] Instance 'Bridge' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    // Looked up first without the lock and again under it, so a caller that had to wait finds the
    // object made by the one before it instead of making a second.
    if (Bridge* b = instance.get()) return b;
    std::lock_guard lock(lockObject);
    if (!instance.get()) {
        Bridge* found = engine::FindObjectOfType<Bridge>();
        if (!found) found = engine::CreateObject("Bridge")->AddComponent<Bridge>();
        instance = found;
        found->gameObject()->DontDestroyOnLoad();
    }
    return instance.get();
}

void Bridge::ResetForNewRun() {
    // OnDestroy leaves this flag set; unless it is cleared, Instance() returns null for the whole
    // of the next run.
    applicationIsQuitting = false;
    instance = nullptr;
}

void Bridge::Awake() {
    // The first holder wins: a later copy removes its own game object. As it never became
    // `instance`, its OnDestroy does not mark the application as quitting.
    if (Bridge* held = instance.get(); held && held != this) {
        engine::Engine::Current().scene().DestroyImmediate(gameObject());
        return;
    }
    instance = this;
    gameObject()->DontDestroyOnLoad();
}

void Bridge::OnDestroy() {
    if (instance.get() == this) applicationIsQuitting = true;
}

void Bridge::Update() {
    ExecuteOnMainThread.Drain("Bridge");
    // The readiness test goes along with the drain, because events can be posted before the
    // services have started.
    LogEventFirebaseOnMainThread.Drain("Bridge", [this] { return IsFirebaseReady(); });
}

void Bridge::OpenRate() { engine::device::OpenAddress(storePageUrl); }
void Bridge::TermsOfService() { engine::device::OpenAddress(termsOfServiceUrl); }
void Bridge::PrivacyPolicy() { engine::device::OpenAddress(privacyPolicyUrl); }

bool Bridge::IsFirebaseReady() const {
    ServicesManager* s = ServicesManager::Instance();
    return s && s->IsFirebaseInitialized();
}

bool Bridge::IsAdsReady() const {
    AdsManager* a = AdsManager::Instance();
    return a && a->IsInitialized();
}

bool Bridge::IsRewardedAdReady() const {
    AdsManager* a = AdsManager::Instance();
    return a && a->IsRewardedAdReady();
}

void Bridge::ShowRewardedAd(std::function<void()> OnCompleted) {
    engine::log::Info("Show Rewarded Ad");
    // With no ads manager the request is dropped and OnCompleted is never called.
    if (AdsManager* a = AdsManager::Instance()) a->ShowRewardedAd(std::move(OnCompleted));
}

std::string Bridge::LevelText(int lv) { return (lv <= 9 ? "0" : "") + std::to_string(lv); }

void Bridge::SendEventLoadLevel(int lv) {
    engine::log::Info("Load Level {}", LevelText(lv));
    SendEventToFirebase("LevelLoaded_" + LevelText(lv));
}

void Bridge::SendEventShowHint(int lv) {
    engine::log::Info("Hint Level {}", LevelText(lv));
    SendEventToFirebase("Hint_" + LevelText(lv));
}

void Bridge::SendEventToFirebase(const std::string& eventName) {
    // The name is copied into the job, which runs after the caller's string may be gone.
    LogEventFirebaseOnMainThread.Post([eventName] {
        analytics::Get().LogEvent(eventName);
        engine::log::Info("{}", eventName);
    });
}

void Bridge::SendEventToAdjust(const std::string& eventToken) {
    ExecuteOnMainThread.Post([eventToken] { attribution::Get().TrackEvent(eventToken); });
}

void Bridge::ShowCrossAds(engine::GameObject* container, float scale, float delayShow) {
    if (!container) return;
    container->transform().SetLocalScale({scale, scale, scale});
    // The placeholder drawn in the layout goes at once.
    if (auto* image = container->GetComponent<engine::ui::Image>()) {
        // Disabled as well as destroyed, so that hiding it does not depend on when Destroy takes
        // effect.
        image->SetEnabled(false);
        engine::Destroy(image);
    }
    if (CrossAdsManager* m = CrossAdsManager::Instance()) m->ShowCrossAds(container, delayShow);
}

void Bridge::HideCrossAds(engine::GameObject*) {
    if (CrossAdsManager* m = CrossAdsManager::Instance()) m->HideCrossAds();
}
