#pragma once
// The attribution service: the push device token and tracked events. The
// one used here records each call as one JSON line in the event log (the
// analytics events' file), the token shortened to its last four characters
// so that the log never holds it whole; the run's calls stay in memory for tests.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace attribution {

class Service {
public:
    virtual ~Service() = default;
    virtual void SetPushToken(const std::string& token) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
};

class LocalService : public Service {
public:
    explicit LocalService(std::string file = {});
    ~LocalService() override;
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;
    void SetPushToken(const std::string& token) override;
    void TrackEvent(const std::string& eventToken) override;

    std::string pushToken() const;
    std::vector<std::string> pushTokens() const;  // every token given, in order
    std::vector<std::string> trackedEvents() const;

private:
    void Record(const std::string& line);
    std::string file_;
    std::FILE* out_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> tokens_, events_;
};

Service& Get();
void Install(std::unique_ptr<Service> service);

}  // namespace attribution
