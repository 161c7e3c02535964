/*
 * Holds the program's one social service, at first a LocalService without a file, and implements
 * that class. Init decides whether activations count, and ActivateApp then counts and records
 * them.
 */
#include "platform/social/social.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace social {

LocalService::LocalService(std::string file, bool startsUp) : file_(std::move(file)), startsUp_(startsUp) {}

bool LocalService::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void LocalService::Init(std::function<void()> initDone, std::function<void(bool)> visibilityChanged) {
    {
        std::lock_guard lock(mutex_);
        initialized_ = startsUp_;
        visibility_ = std::move(visibilityChanged);
    }
    // Called with the lock released, because the callback may call back into this object and the
    // mutex is not recursive. It runs after a failed start-up too, so callers must check
    // IsInitialized.
    if (initDone) initDone();
}

void LocalService::ActivateApp() {
    std::lock_guard lock(mutex_);
    if (!initialized_) return;
    ++activations_;
    if (file_.empty()) return;
    std::ofstream out(file_, std::ios::app);
    if (out) out << nlohmann::json{{"service", "social"}, {"event", "app_activation"}}.dump() << '\n';
}

int LocalService::activations() const {
    std::lock_guard lock(mutex_);
    return activations_;
}

void LocalService::SetGameShown(bool shown) {
    std::function<void(bool)> v;
    {
        std::lock_guard lock(mutex_);
        v = visibility_;
    }
    if (v) v(shown);
}

namespace {
std::unique_ptr<Service>& slot() {
    static std::unique_ptr<Service> service = std::make_unique<LocalService>();
    return service;
}
}  // namespace

Service& Get() { return *slot(); }
void Install(std::unique_ptr<Service> service) {
    // Null is ignored, so Get has a service to return.
    if (service) slot() = std::move(service);
}

}  // namespace social
