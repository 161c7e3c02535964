#pragma once
// The remote configuration service: text values by key, with defaults, read
// from a JSON object at an address. An http(s) address is fetched with
// libcurl on a worker thread; any other address names a file (a resource
// path such as "Settings/RemoteConfigValues", or a path on disk), so that a
// game without a network still has its configuration.
//
// Fetched values take effect only when activated. The continuations of the
// asynchronous calls run on the service's worker thread (or at once, for
// those with nothing to wait for): callers hand them on to their own thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace remote_config {

using Clock = std::chrono::system_clock;

enum class TaskStatus { Completed, Faulted, Canceled };
struct Task {
    TaskStatus status = TaskStatus::Completed;
    std::string error;  // why it faulted
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
    Clock::time_point throttledEndTime{};
    // When the last successful fetch finished (the epoch before any).
    Clock::time_point fetchTime{};
};

// "2026-12-24 04:35:10" (UTC): how times appear in the log.
std::string FormatTime(Clock::time_point t);

struct Settings {
    // Where the configuration is read from.
    std::string address = "Settings/RemoteConfigValues";
    // Caps on one fetch.
    long timeoutSeconds = 10;
    long long maxBytes = 256 * 1024;
};
// Reads the settings file (JSON, members "address", "timeoutSeconds",
// "maxBytes"); members that are missing or of the wrong type keep their default.
Settings SettingsFromJson(const std::string& text);

class Service {
public:
    virtual ~Service() = default;
    virtual void SetDefaults(std::map<std::string, std::string> defaults, std::function<void(Task)> done) = 0;
    // Fetches unless values younger than `cacheAge` are held (zero: always).
    virtual void FetchAsync(std::chrono::seconds cacheAge, std::function<void(Task)> done) = 0;
    // Makes the fetched values the active ones; `done` gets whether anything changed.
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    virtual ConfigInfo Info() const = 0;
    // Every key with a default or an active value, in ascending order.
    virtual std::vector<std::string> Keys() const = 0;
    // The active value, else the default, else "".
    virtual std::string GetValue(const std::string& key) const = 0;
};

class HttpService : public Service {
public:
    explicit HttpService(Settings settings);
    // Cancels a fetch in flight and waits for its thread.
    ~HttpService() override;

    void SetDefaults(std::map<std::string, std::string> defaults, std::function<void(Task)> done) override;
    void FetchAsync(std::chrono::seconds cacheAge, std::function<void(Task)> done) override;
    void ActivateAsync(std::function<void(bool)> done) override;
    ConfigInfo Info() const override;
    std::vector<std::string> Keys() const override;
    std::string GetValue(const std::string& key) const override;

    const Settings& settings() const { return settings_; }

private:
    void RunFetch(std::function<void(Task)> done);
    // The values of a JSON object: texts as they are, numbers and booleans
    // in their JSON form. False (with `error`) when the text is no such object.
    static bool ParseValues(const std::string& text, std::map<std::string, std::string>& out, std::string& error);

    Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_, active_, fetched_;
    bool hasFetched_ = false;
    ConfigInfo info_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

// The service the game uses (an HttpService on the default settings until Install).
Service& Get();
void Install(std::unique_ptr<Service> service);

}  // namespace remote_config
