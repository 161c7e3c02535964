/*
 * Turns events into JSON lines and keeps a bounded in-memory history of them next to the log file.
 * LogEvent builds its text first, then takes the mutex that guards the history, the file handle
 * and the open-failed flag; events() takes the same mutex to copy the history out. Get and Install
 * hand the choice of the active service to the shared slot type.
 */
#include "platform/analytics/analytics.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/service_slot.h"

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

LocalService::~LocalService() {
    if (out_) std::fclose(out_);
}

// Answers on the caller's thread before returning, with the status given to the constructor. An
// empty callback is skipped, since calling it would throw.
void LocalService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (done) done(dependencies_);
}

void LocalService::SetCollectionEnabled(bool enabled) { enabled_ = enabled; }

void LocalService::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    nlohmann::json line = {{"event", name}};
    // The "params" object appears only when there is a parameter to put in it. If a key occurs
    // twice, the last value wins in the JSON, while the remembered event keeps both pairs.
    for (auto& [key, value] : parameters) std::visit([&, k = key](auto&& v) { line["params"][k] = v; }, value);
    // Invalid UTF-8 is replaced here; the default handler would throw out of LogEvent.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    std::lock_guard lock(mutex_);
    events_.push_back({name, std::move(parameters)});
    // Trimmed after the push: the 513th event drops the first. This comes before the file checks,
    // so history is kept even without a writable file.
    if (events_.size() > kRemembered) events_.pop_front();
    if (file_.empty() || openFailed_) return;
    if (!out_) {
        // Opened on the first event and kept open for the run.
        out_ = std::fopen(file_.c_str(), "a");
        if (!out_) {
            // One failed open ends file output for this object, so the warning appears once rather
            // than for each event.
            openFailed_ = true;
            engine::log::Warning("analytics: cannot write the event log {}", file_);
            return;
        }
    }
    // Each line is handed to the system at once, so a killed game loses none.
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

std::vector<LoggedEvent> LocalService::events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

using Slot = platform::ServiceSlot<Service, LocalService>;

Service& Get() { return Slot::Get(); }
void Install(std::unique_ptr<Service> service) { Slot::Install(std::move(service)); }

}  // namespace analytics
