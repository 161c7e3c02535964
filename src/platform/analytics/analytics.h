#pragma once
// The analytics service: events by name, with or without parameters. The
// implementation used here writes each event as one JSON line to a local
// event log ("analytics_events.jsonl" in the data folder) and keeps the
// run's events in memory for tests.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

using ParameterValue = std::variant<std::string, double, long long>;
using Parameter = std::pair<std::string, ParameterValue>;

struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);

class Service {
public:
    virtual ~Service() = default;
    // Asynchronous: `done` gets the status (on whatever thread the service uses).
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, std::vector<Parameter> parameters = {}) = 0;
};

// Writes events to a local event log.
class LocalService : public Service {
public:
    // `file` empty: memory only. `dependencies` is what the dependency check reports (a setting for tests).
    explicit LocalService(std::string file = {}, DependencyStatus dependencies = DependencyStatus::Available);
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, std::vector<Parameter> parameters = {}) override;

    std::vector<LoggedEvent> events() const;
    bool collectionEnabled() const { return enabled_; }

private:
    std::string file_;
    DependencyStatus dependencies_;
    bool enabled_ = false;
    mutable std::mutex mutex_;
    std::vector<LoggedEvent> events_;
};

// The service the game uses; a memory-only local one until Install is called.
Service& Get();
void Install(std::unique_ptr<Service> service);

}  // namespace analytics
