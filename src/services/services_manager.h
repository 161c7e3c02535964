#pragma once
// Starts the outside services other than advertising: the social SDK's app
// activation, analytics (whose readiness the bridge waits for before it sends
// events), the remote configuration, which hands the promotion list on to the
// cross promotion, and push messaging, whose token goes to attribution.
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/messaging/messaging.h"
#include "platform/remote_config/remote_config.h"
#include "services/main_thread_queue.h"
#include "shell/core/singleton.h"

class ServicesManager : public SingletonServices<ServicesManager> {
public:
    static constexpr const char* kAdInhouse = "ad_inhouse";

    analytics::DependencyStatus dependencyStatus = analytics::DependencyStatus::UnavailableOther;
    bool isFirebaseInitialized = false;
    std::shared_ptr<MainThreadQueue> ExecuteOnMainThread = std::make_shared<MainThreadQueue>();
    // The push topic: the app's package identifier.
    std::string topic;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool IsFirebaseInitialized() const { return isFirebaseInitialized; }

    void InitializeFirebaseRemoteConfig();
    // Starts the one fetch of the run; FetchComplete continues on the main thread.
    void FetchDataAsync();
    static bool LogTaskCompletion(const messaging::Task& task, const std::string& operation);
    static void OnMessageReceived(const messaging::Message& message);
    // Any thread: logs the arrival and posts the hand-over to attribution.
    void OnTokenReceived(const std::string& token);

private:
    void InitializeFirebase();
    void FetchComplete(const remote_config::Task& fetchTask);
    void ActivateAndReadKeys();
    void InitializeFirebaseMessanging();
    void FacebookInitCallback();
    static void HandOverToken(engine::Handle<ServicesManager> self, MainThreadQueue& queue, const std::string& token);

    int messageHandler_ = 0, tokenHandler_ = 0;
};
