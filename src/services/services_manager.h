#pragma once
// Starts the outside services other than advertising. For now: the
// analytics service, whose readiness the bridge waits for before it sends
// events.
#include <memory>

#include "platform/analytics/analytics.h"
#include "services/main_thread_queue.h"
#include "shell/core/singleton.h"

class ServicesManager : public SingletonServices<ServicesManager> {
public:
    analytics::DependencyStatus dependencyStatus = analytics::DependencyStatus::UnavailableOther;
    bool isFirebaseInitialized = false;
    std::shared_ptr<MainThreadQueue> ExecuteOnMainThread = std::make_shared<MainThreadQueue>();

    void Start() override;
    void Update() override;
    bool IsFirebaseInitialized() const { return isFirebaseInitialized; }

private:
    void InitializeFirebase();
};
