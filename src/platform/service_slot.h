#pragma once
// The one service of a kind the game talks to: a memory-only local one from
// the first use until Install hands over another. Installing nothing keeps
// the current service, so a caller never ends up with none.
#include <memory>
#include <utility>

namespace platform {

template <class Service, class LocalService>
class ServiceSlot {
public:
    static Service& Get() { return *held(); }
    static void Install(std::unique_ptr<Service> service) {
        if (service) held() = std::move(service);
    }

private:
    static std::unique_ptr<Service>& held() {
        static std::unique_ptr<Service> service = std::make_unique<LocalService>();
        return service;
    }
};

}  // namespace platform
