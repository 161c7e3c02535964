/*
 * Fetches a flat set of named values from a web address or a file and serves them as text. A fetch
 * leaves its result in fetched_, and GetValue sees it only after ActivateAsync has copied it to
 * active_; defaults_ answers for keys the active set lacks. Where threads exist the fetch runs on
 * worker_, and mutex_ guards the values and the status that it shares with callers.
 */
#include "platform/remote_config/remote_config.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/net/http.h"

namespace remote_config {

namespace fs = std::filesystem;

// Formats in UTC, so the epoch reads "1970-01-01 00:00:00". gmtime_r fills a local struct, which
// keeps concurrent calls apart.
std::string FormatTime(Clock::time_point t) {
    std::time_t s = Clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// A field of the wrong type or range keeps its default without affecting the others.
Settings SettingsFromJson(const std::string& text) {
    Settings s;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::log::Warning("the remote configuration settings are not a JSON object; using the defaults");
        return s;
    }
    if (auto it = j.find("address"); it != j.end() && it->is_string()) s.address = it->get<std::string>();
    // Capped at an hour before the cast, so a huge number cannot overflow a long: 7200 becomes
    // 3600, while 0 or 2.5 leaves the default.
    if (auto it = j.find("timeoutSeconds"); it != j.end() && it->is_number_integer() && it->get<long long>() > 0)
        s.timeoutSeconds = static_cast<long>(std::min<long long>(it->get<long long>(), 3600));
    if (auto it = j.find("maxBytes"); it != j.end() && it->is_number_integer() && it->get<long long>() > 0)
        s.maxBytes = it->get<long long>();
    return s;
}

HttpService::HttpService(Settings settings) : settings_(std::move(settings)) {}

// The flag makes a running net::Get give up, so the join need not last the full timeout; the
// worker uses members and must end first.
HttpService::~HttpService() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

// Replaces the earlier defaults as a whole, and calls done on the caller's thread once the lock is
// free.
void HttpService::SetDefaults(std::map<std::string, std::string> defaults, std::function<void(Task)> done) {
    {
        std::lock_guard lock(mutex_);
        defaults_ = std::move(defaults);
    }
    if (done) done(Task{});
}

// Decides under the lock, in this order: values still fresh, server back-off, real fetch.
void HttpService::FetchAsync(std::chrono::seconds cacheAge, std::function<void(Task)> done) {
    auto now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        // The comparison is strict: values 50 seconds old satisfy a cacheAge of 60 but not one of
        // 50. After a failed fetch, older values no longer count as fresh.
        if (info_.fetchTime != Clock::time_point{} && info_.lastFetchStatus == LastFetchStatus::Success &&
            now - info_.fetchTime < cacheAge) {
            if (done) done(Task{});
            return;
        }
        if (info_.throttledEndTime > now) {
            // Still inside the server's back-off: no request at all.
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            if (done) done(Task{TaskStatus::Faulted, "throttled"});
            return;
        }
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }
#ifdef __EMSCRIPTEN__
    // A page has no threads; its fetches never wait on a network either.
    RunFetch(std::move(done));
#else
    // Assigning over a joinable std::thread ends the program, so the previous worker is joined
    // first. The caller waits here if that fetch is still running.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, done = std::move(done)]() mutable { RunFetch(std::move(done)); });
#endif
}

// Flattens values to text: {"a": "x", "b": 1.5, "c": true, "d": [1]} gives "x", "1.5" and "true",
// and skips d with a warning.
bool HttpService::ParseValues(const std::string& text, std::map<std::string, std::string>& out, std::string& error) {
    // Depth is capped: a value is a text, a number or a boolean, never a tree
    // worth descending into.
    int depth = 0;
    bool tooDeep = false;
    nlohmann::json::parser_callback_t limit = [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
        depth = d;
        if (d > 16) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json j = nlohmann::json::parse(text, limit, false);
    // Tested before the result, because the parser drops refused parts and may still return an
    // object.
    if (tooDeep) {
        error = "nested too deeply";
        return false;
    }
    if (!j.is_object()) {
        error = j.is_discarded() ? "not JSON" : "not a JSON object";
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            out[key] = value.dump();
        else
            engine::log::Warning("remote configuration: the value of \"{}\" is not a text; ignored", key);
    }
    return true;
}

// Gets the text, parses it, then publishes the outcome. A failure at any step marks the task, and
// later steps are skipped.
void HttpService::RunFetch(std::function<void(Task)> done) {
    Task task;
    std::map<std::string, std::string> values;
    FetchFailureReason reason = FetchFailureReason::Error;
    long retryAfter = -1;
    std::string body;
    const std::string& address = settings_.address;
    if (net::IsHttpAddress(address)) {
        net::Limits limits;
        limits.maxBytes = settings_.maxBytes;
        limits.timeoutSeconds = settings_.timeoutSeconds;
        // Connecting gets at most 10 seconds and never more than the whole transfer: a timeout of
        // 5 gives 5.
        limits.connectTimeoutSeconds = std::min<long>(settings_.timeoutSeconds, 10);
        net::Response r = net::Get(address, limits, &cancel_);
        // Comes first because a cancelled response carries an error text too, and would otherwise
        // count as a failure.
        if (r.cancelled) {
            task.status = TaskStatus::Canceled;
        } else if (r.status == 429) {
            task = {TaskStatus::Faulted, r.error};
            reason = FetchFailureReason::Throttled;
            retryAfter = net::RetryAfterSeconds(r);
        } else if (!r.ok()) {
            task = {TaskStatus::Faulted, r.error};
        } else {
            body = std::move(r.body);
        }
    } else {
        // A file: a resource path, or a path on disk (file:// allowed).
        std::string path = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
        std::optional<std::string> file = engine::resources::Find(path, {".json"});
        if (!file && fs::is_regular_file(path)) file = path;
        // Lets file_size report a failure without throwing; the size means nothing then, so ec is
        // tested first.
        std::error_code ec;
        if (!file) {
            task = {TaskStatus::Faulted, "no configuration at " + address};
        } else if (auto size = fs::file_size(*file, ec); ec || static_cast<long long>(size) > settings_.maxBytes) {
            task = {TaskStatus::Faulted,
                    ec ? ec.message() : "larger than " + std::to_string(settings_.maxBytes) + " bytes"};
        } else {
            std::ifstream in(*file, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            body = ss.str();
        }
    }
    if (task.status == TaskStatus::Completed) {
        std::string error;
        if (!ParseValues(body, values, error)) {
            task = {TaskStatus::Faulted, "the configuration is " + error};
            reason = FetchFailureReason::Invalid;
        }
    }
    // A cancelled fetch is not logged.
    if (task.status == TaskStatus::Faulted)
        engine::log::Warning("remote configuration from {}: {}", address, task.error);
    {
        // Values and status change under one lock, so Info and ActivateAsync cannot see half an
        // outcome. A failure leaves fetched_ alone, and values waiting there can still be
        // activated.
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        if (task.status == TaskStatus::Completed) {
            fetched_ = std::move(values);
            hasFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = now;
        } else if (task.status == TaskStatus::Faulted) {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = reason;
            if (reason == FetchFailureReason::Throttled)
                // Without a usable Retry-After the service backs off for a minute.
                info_.throttledEndTime = now + std::chrono::seconds(retryAfter >= 0 ? retryAfter : 60);
        } else {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
        }
    }
    // Runs after the lock is released, so done can call ActivateAsync or Info.
    if (done) done(task);
}

// Reports true only if the values really differ: a second call without a new fetch, or a fetch of
// identical values, gives false.
void HttpService::ActivateAsync(std::function<void(bool)> done) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        if (hasFetched_) {
            changed = active_ != fetched_;
            active_ = fetched_;
            hasFetched_ = false;
        }
    }
    if (done) done(changed);
}

ConfigInfo HttpService::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// The map merges keys found in both sets and returns them sorted by name.
std::vector<std::string> HttpService::Keys() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, bool> all;
    for (auto& [k, v] : defaults_) all[k] = true;
    for (auto& [k, v] : active_) all[k] = true;
    std::vector<std::string> keys;
    for (auto& [k, v] : all) keys.push_back(k);
    return keys;
}

// An unknown key gives an empty text, the same as a key whose value is empty.
std::string HttpService::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return "";
}

namespace {
// Starts with a working service, so Get can return a reference without a check.
std::unique_ptr<Service>& slot() {
    static std::unique_ptr<Service> service = std::make_unique<HttpService>(Settings{});
    return service;
}
}  // namespace

Service& Get() { return *slot(); }
void Install(std::unique_ptr<Service> service) {
    // Null is ignored to keep that promise. A replacement destroys the old service, ending the use
    // of references to it.
    if (service) slot() = std::move(service);
}

}  // namespace remote_config
