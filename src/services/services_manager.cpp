#include "services/services_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/type_registry.h"

HH_COMPONENT(ServicesManager, "ServicesManager");

void ServicesManager::Start() {
    engine::Handle<ServicesManager> self = this;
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

void ServicesManager::Update() { ExecuteOnMainThread->Drain("ServicesManager"); }

void ServicesManager::InitializeFirebase() {
    engine::log::Info("Firebase Initialized");
    isFirebaseInitialized = true;
    analytics::Get().SetCollectionEnabled(true);
}
