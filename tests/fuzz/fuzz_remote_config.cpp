// The remote configuration: the values document, read as a fetch reads it
// (here from a file: the same parser as a download), then activated and read
// by key; and the settings file that says where it comes from.
#include <future>
#include <string>

#include "platform/remote_config/remote_config.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        fuzz::QuietLog();
        return fuzz::ScratchDir() + "/values.json";
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(file, data, size);

    remote_config::Settings settings;
    settings.address = file;
    remote_config::HttpService service(settings);
    service.SetDefaults({{"ad_inhouse", ""}}, nullptr);
    std::promise<remote_config::Task> fetched;
    service.FetchAsync(std::chrono::seconds(0), [&](remote_config::Task t) { fetched.set_value(t); });
    remote_config::Task task = fetched.get_future().get();
    if (task.status == remote_config::TaskStatus::Canceled) __builtin_trap();
    if ((task.status == remote_config::TaskStatus::Completed) !=
        (service.Info().lastFetchStatus == remote_config::LastFetchStatus::Success))
        __builtin_trap();
    service.ActivateAsync(nullptr);
    std::vector<std::string> keys = service.Keys();
    bool hasDefault = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && !(keys[i - 1] < keys[i])) __builtin_trap();
        if (keys[i] == "ad_inhouse") hasDefault = true;
        (void)service.GetValue(keys[i]);
    }
    if (!hasDefault) __builtin_trap();

    remote_config::Settings read = remote_config::SettingsFromJson(text);
    if (read.timeoutSeconds <= 0 || read.timeoutSeconds > 3600 || read.maxBytes <= 0) __builtin_trap();
    return 0;
}
