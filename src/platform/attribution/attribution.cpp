#include "platform/attribution/attribution.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/service_slot.h"

namespace attribution {

LocalService::LocalService(std::string file) : file_(std::move(file)) {}

LocalService::~LocalService() {
    if (out_) std::fclose(out_);
}

void LocalService::Record(const std::string& line) {
    if (file_.empty()) return;
    // Opened on the first call and kept open; a file that cannot be opened is tried again next time.
    if (!out_) out_ = std::fopen(file_.c_str(), "a");
    if (!out_) return;
    // Each line is handed to the system at once, as the analytics events are.
    std::fputs((line + '\n').c_str(), out_);
    std::fflush(out_);
}

void LocalService::SetPushToken(const std::string& token) {
    std::string shown = token.size() > 4 ? "..." + token.substr(token.size() - 4) : token;
    std::lock_guard lock(mutex_);
    tokens_.push_back(token);
    Record(nlohmann::json{{"service", "attribution"}, {"event", "push_token"}, {"token", shown}}.dump());
}

void LocalService::TrackEvent(const std::string& eventToken) {
    std::lock_guard lock(mutex_);
    events_.push_back(eventToken);
    Record(nlohmann::json{{"service", "attribution"}, {"event", "track"}, {"eventToken", eventToken}}.dump());
}

std::string LocalService::pushToken() const {
    std::lock_guard lock(mutex_);
    return tokens_.empty() ? "" : tokens_.back();
}
std::vector<std::string> LocalService::pushTokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}
std::vector<std::string> LocalService::trackedEvents() const {
    std::lock_guard lock(mutex_);
    return events_;
}

using Slot = platform::ServiceSlot<Service, LocalService>;

Service& Get() { return Slot::Get(); }
void Install(std::unique_ptr<Service> service) { Slot::Install(std::move(service)); }

}  // namespace attribution
