/*
 * Brings up the social SDK in Awake and the Firebase services from Start, as a chain of callbacks
 * that hop to the main thread through `ExecuteOnMainThread`, which Update drains. Once the
 * dependency check reports Available, the remote configuration goes through defaults, fetch and
 * activation, and its promotion value is handed to CrossAdsManager. Messaging is set up beside
 * that chain without waiting for it. Callbacks hold a handle to the component and, where they
 * post, shared ownership of the queue, so one that arrives after destruction finds nothing to act
 * on.
 */
#include "services/services_manager.h"

#include "platform/attribution/attribution.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/device.h"
#include "platform/engine/log.h"
#include "platform/social/social.h"
#include "services/cross_ads_manager.h"

HH_COMPONENT(ServicesManager, "ServicesManager");

namespace {
// Every failure of a task, groups opened up into their members.
void Flatten(const std::vector<messaging::Failure>& in, std::vector<const messaging::Failure*>& out) {
    // Walks depth first and keeps the order: a list of A and a group of B and C comes out as A, B,
    // C. A group contributes only its members, so its own text is not reported. The pointers refer
    // into `in`, which must outlive `out`.
    for (const auto& f : in) {
        if (!f.inner.empty())
            Flatten(f.inner, out);
        else
            out.push_back(&f);
    }
}
}  // namespace

void ServicesManager::Awake() {
    if (!StartUpSingleton()) return;
    // A topic set before Awake is kept; only an empty one takes the package identifier.
    if (topic.empty()) topic = engine::device::PackageIdentifier();
    social::Service& fb = social::Get();
    if (fb.IsInitialized()) {
        fb.ActivateApp();
    } else {
        // The SDK may call back after this component is gone, so the lambda keeps a handle and
        // looks it up on arrival instead of capturing `this`.
        engine::Handle<ServicesManager> self = this;
        fb.Init(
            [self] {
                if (ServicesManager* m = self.get()) m->FacebookInitCallback();
            },
            [](bool) { engine::log::Info("OnGameVisibilityChanged"); });
    }
}

void ServicesManager::FacebookInitCallback() {
    if (social::Get().IsInitialized())
        social::Get().ActivateApp();
    else
        engine::log::Info("Failed to Initialize the Facebook SDK");
}

void ServicesManager::Start() {
    engine::Handle<ServicesManager> self = this;
    // The callback may run on another thread, so it does nothing but post. Capturing the queue's
    // shared pointer keeps the queue alive even if the manager is destroyed first, and the handle
    // is resolved only inside the posted action, when the main thread drains it.
    analytics::Get().CheckAndFixDependencies([self, queue = ExecuteOnMainThread](analytics::DependencyStatus status) {
        queue->Post([self, status] {
            ServicesManager* m = self.get();
            if (!m) return;
            m->dependencyStatus = status;
            if (status == analytics::DependencyStatus::Available)
                m->InitializeFirebase();
            else
                engine::log::Error("Could not resolve all Firebase dependencies: {}",
                                   analytics::DependencyStatusName(status));
        });
    });
}

// No `ready` condition is passed, so steps that post further steps while draining run in the same
// frame, unless an action throws.
void ServicesManager::Update() { ExecuteOnMainThread->Drain("ServicesManager"); }

void ServicesManager::OnDestroy() {
    if (messaging::Service* push = messaging::Get()) {
        if (messageHandler_) push->RemoveMessageReceived(messageHandler_);
        if (tokenHandler_) push->RemoveTokenReceived(tokenHandler_);
    }
    // Zero stands for "not registered", so a manager whose messaging was never set up removes
    // nothing above.
    messageHandler_ = tokenHandler_ = 0;
    SingletonServices<ServicesManager>::OnDestroy();
}

void ServicesManager::InitializeFirebase() {
    engine::log::Info("Firebase Initialized");
    isFirebaseInitialized = true;
    analytics::Get().SetCollectionEnabled(true);
    InitializeFirebaseRemoteConfig();
    InitializeFirebaseMessanging();
}

void ServicesManager::InitializeFirebaseRemoteConfig() {
    engine::Handle<ServicesManager> self = this;
    // The empty default for the promotion key matches the check in ActivateAndReadKeys, which
    // passes on only non-empty values.
    remote_config::Get().SetDefaults({{kAdInhouse, ""}}, [self, queue = ExecuteOnMainThread](remote_config::Task) {
        queue->Post([self] {
            ServicesManager* m = self.get();
            if (!m) return;
            engine::log::Info("RemoteConfig configured and ready!");
            m->FetchDataAsync();
        });
    });
}

void ServicesManager::FetchDataAsync() {
    engine::log::Info("Fetching data...");
    engine::Handle<ServicesManager> self = this;
    remote_config::Get().FetchAsync(std::chrono::seconds(0),
                                    [self, queue = ExecuteOnMainThread](remote_config::Task task) {
                                        queue->Post([self, task] {
                                            if (ServicesManager* m = self.get()) m->FetchComplete(task);
                                        });
                                    });
}

void ServicesManager::FetchComplete(const remote_config::Task& fetchTask) {
    using remote_config::TaskStatus;
    if (fetchTask.status == TaskStatus::Canceled)
        engine::log::Info("Fetch canceled.");
    else if (fetchTask.status == TaskStatus::Faulted)
        engine::log::Info("Fetch encountered an error.");
    else
        engine::log::Info("Fetch completed successfully!");

    // The task's own status above is only logged; what happens next depends on the service's
    // record of its last fetch. Only Success leads to activation, and the other outcomes end the
    // chain with a log line at most.
    remote_config::ConfigInfo info = remote_config::Get().Info();
    switch (info.lastFetchStatus) {
        case remote_config::LastFetchStatus::Success: {
            engine::Handle<ServicesManager> self = this;
            // This already runs inside a drain, so the posted step normally follows in the same
            // frame, after whatever was queued before it.
            ExecuteOnMainThread->Post([self] {
                if (ServicesManager* m = self.get()) m->ActivateAndReadKeys();
            });
            break;
        }
        case remote_config::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case remote_config::FetchFailureReason::Throttled:
                    engine::log::Info("Fetch throttled until {}", remote_config::FormatTime(info.throttledEndTime));
                    break;
                case remote_config::FetchFailureReason::Error:
                    engine::log::Info("Fetch failed for unknown reason");
                    break;
                default: break;
            }
            break;
        case remote_config::LastFetchStatus::Pending: engine::log::Info("Latest Fetch call still pending."); break;
        default: engine::log::Info("Default"); break;
    }
}

void ServicesManager::ActivateAndReadKeys() {
    remote_config::Service& config = remote_config::Get();
    engine::Handle<ServicesManager> self = this;
    config.ActivateAsync([self, queue = ExecuteOnMainThread](bool) {
        queue->Post([self] {
            if (!self.get()) return;
            engine::log::Info("Remote data loaded and ready (last fetch time {}).",
                              remote_config::FormatTime(remote_config::Get().Info().fetchTime));
        });
    });
    for (const std::string& key : config.Keys()) {
        std::string value = config.GetValue(key);
        engine::log::Info("key: {} - {}", key, value);
        // An empty value, such as the default, is not handed over, and neither is any value while
        // no CrossAdsManager instance exists.
        if (key == kAdInhouse && !value.empty())
            if (CrossAdsManager* cross = CrossAdsManager::Instance()) cross->InitCrossAds(value);
    }
}

void ServicesManager::InitializeFirebaseMessanging() {
    messaging::Service* push = messaging::Get();
    if (!push) {
        engine::log::Warning("no push messaging service");
        return;
    }
    engine::Handle<ServicesManager> self = this;
    // The lambdas below copy this pointer, so the push service's thread can post without reading a
    // member of the manager.
    std::shared_ptr<MainThreadQueue> queue = ExecuteOnMainThread;
    // Both arrive on the push service's thread.
    messageHandler_ = push->AddMessageReceived([](const messaging::Message& m) { OnMessageReceived(m); });
    // The returned ids are kept because OnDestroy needs them to unregister both handlers.
    tokenHandler_ = push->AddTokenReceived(
        [self, queue](const std::string& token) { HandOverToken(self, *queue, token); });
    push->SubscribeAsync(
        topic, [queue](messaging::Task task) { queue->Post([task] { LogTaskCompletion(task, "SubscribeAsync"); }); });
    engine::log::Info("Firebase Messaging Initialized");
    push->SetTokenRegistrationOnInitEnabled(false);
    push->RequestPermissionAsync(
        [queue](messaging::Task task) { queue->Post([task] { LogTaskCompletion(task, "RequestPermissionAsync"); }); });
}

// Returns true only for Completed; cancelled, faulted and unrecognised states all give false. It
// is static and works on a copy of the task held by the queued action, so the outcome is logged
// even if the manager has gone.
bool ServicesManager::LogTaskCompletion(const messaging::Task& task, const std::string& operation) {
    switch (task.status) {
        case messaging::TaskStatus::Canceled: engine::log::Info("{} canceled.", operation); return false;
        case messaging::TaskStatus::Faulted: {
            engine::log::Info("{} encounted an error.", operation);
            std::vector<const messaging::Failure*> all;
            // `all` points into `task.failures`, which stays valid for the whole call.
            Flatten(task.failures, all);
            for (const messaging::Failure* f : all) {
                if (f->messagingError)
                    engine::log::Info("Error.{}: {}", messaging::ErrorCodeName(f->code), f->text);
                else
                    engine::log::Info("{}", f->text);
            }
            return false;
        }
        case messaging::TaskStatus::Completed: engine::log::Info("{} completed", operation); return true;
        default: return false;
    }
}

// Runs on the push service's thread, so it only logs and touches no component state. Parts the
// message lacks are skipped: the notification and its channel id are tested before being
// dereferenced.
void ServicesManager::OnMessageReceived(const messaging::Message& message) {
    engine::log::Info("Received a new message");
    if (message.notification) {
        engine::log::Info("title: {}", message.notification->title);
        engine::log::Info("body: {}", message.notification->body);
        if (message.notification->androidChannelId)
            engine::log::Info("android channel_id: {}", *message.notification->androidChannelId);
    }
    if (!message.from.empty()) engine::log::Info("from: {}", message.from);
    if (!message.link.empty()) engine::log::Info("link: {}", message.link);
    if (!message.data.empty()) {
        engine::log::Info("data:");
        for (const auto& [key, value] : message.data) engine::log::Info(" {}: {}", key, value);
    }
}

void ServicesManager::OnTokenReceived(const std::string& token) { HandOverToken(this, *ExecuteOnMainThread, token); }

// Called on whichever thread delivers the token. The queue reference is used only during the call,
// while the token is copied into the action because the caller's string may be gone by the time it
// is drained. The handle is checked there, so a token arriving after the manager's end is dropped.
void ServicesManager::HandOverToken(engine::Handle<ServicesManager> self, MainThreadQueue& queue,
                                    const std::string& token) {
    // The token itself stays out of the log.
    engine::log::Info("Received Registration Token: ");
    queue.Post([self, token] {
        if (self.get()) attribution::Get().SetPushToken(token);
    });
}
