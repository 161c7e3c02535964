#pragma once
// The analytics service: events by name, with or without parameters. The
// implementation used here writes each event as one JSON line to a local
// event log ("analytics_events.jsonl" in the data folder), opened once and
// flushed line by line, and keeps the latest events in memory for tests.
#include <cstdio>
#include <deque>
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
    ~LocalService() override;
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;
    // How many of the latest events events() remembers.
    static constexpr size_t kRemembered = 512;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, std::vector<Parameter> parameters = {}) override;

    // The latest events, oldest first.
    std::vector<LoggedEvent> events() const;
    bool collectionEnabled() const { return enabled_; }

private:
    std::string file_;
    DependencyStatus dependencies_;
    bool enabled_ = false;
    mutable std::mutex mutex_;
    std::deque<LoggedEvent> events_;
    std::FILE* out_ = nullptr;
    bool openFailed_ = false;
};

// The service the game uses; a memory-only local one until Install is called.
Service& Get();
void Install(std::unique_ptr<Service> service);

}  // namespace analytics
