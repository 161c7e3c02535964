#include "platform/attribution/attribution.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace attribution {

LocalService::LocalService(std::string file) : file_(std::move(file)) {}

void LocalService::Record(const std::string& line) {
    if (file_.empty()) return;
    std::ofstream out(file_, std::ios::app);
    if (out) out << line << '\n';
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

}  // namespace attribution
