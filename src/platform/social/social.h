#pragma once
// The social SDK: start-up and the app-activation report. The one used here
// records each activation as one JSON line in the event log; whether its
// start-up succeeds is a setting, for tests.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace social {

class Service {
public:
    virtual ~Service() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> initDone, std::function<void(bool shown)> visibilityChanged) = 0;
    virtual void ActivateApp() = 0;
};

class LocalService : public Service {
public:
    explicit LocalService(std::string file = {}, bool startsUp = true);
    bool IsInitialized() const override;
    void Init(std::function<void()> initDone, std::function<void(bool shown)> visibilityChanged) override;
    void ActivateApp() override;

    int activations() const;
    // The game was hidden or shown again (the window minimised and restored).
    void SetGameShown(bool shown);

private:
    std::string file_;
    bool startsUp_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    int activations_ = 0;
    std::function<void(bool)> visibility_;
};

Service& Get();
void Install(std::unique_ptr<Service> service);

}  // namespace social
