#include "platform/analytics/analytics.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

namespace analytics {

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

LocalService::LocalService(std::string file, DependencyStatus dependencies)
    : file_(std::move(file)), dependencies_(dependencies) {}

void LocalService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (done) done(dependencies_);
}

void LocalService::SetCollectionEnabled(bool enabled) { enabled_ = enabled; }

void LocalService::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    nlohmann::json line = {{"event", name}};
    for (auto& [key, value] : parameters)
        std::visit([&, k = key](auto&& v) { line["params"][k] = v; }, value);
    std::lock_guard lock(mutex_);
    events_.push_back({name, std::move(parameters)});
    if (!file_.empty()) {
        std::ofstream out(file_, std::ios::app);
        if (out) out << line.dump() << '\n';
    }
}

std::vector<LoggedEvent> LocalService::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

namespace {
std::unique_ptr<Service>& slot() {
    static std::unique_ptr<Service> service = std::make_unique<LocalService>();
    return service;
}
}  // namespace

Service& Get() { return *slot(); }
void Install(std::unique_ptr<Service> service) {
    if (service) slot() = std::move(service);
}

}  // namespace analytics
