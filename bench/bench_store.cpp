// Cost of one write and one read of the settings store, on a file in the
// temporary folder. A write is a committed transaction (an append to the
// log) whose sync to the device runs on the store's own thread; the second
// write figure also waits for that sync, so it is mostly the disk's time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/settings_store.h"

namespace {

class StoreFile {
public:
    StoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "handhold-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) dir_ = made;
        store_ = std::make_unique<engine::SettingsStore>((dir_ / "settings.db").string());
    }
    ~StoreFile() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    engine::SettingsStore& store() { return *store_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::SettingsStore> store_;
};

void BM_SetInt(benchmark::State& state) {
    StoreFile file;
    int value = 0;
    for (auto _ : state) file.store().SetInt("CoinKey", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_SetIntOnTheDevice(benchmark::State& state) {
    StoreFile file;
    int value = 0;
    for (auto _ : state) {
        file.store().SetInt("CoinKey", ++value);
        file.store().WaitForDevice();
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time: the sync waits on the disk, not the CPU.
BENCHMARK(BM_SetIntOnTheDevice)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    StoreFile file;
    for (int i = 0; i < 100; ++i) file.store().SetInt("key" + std::to_string(i), i);
    int sum = 0;
    for (auto _ : state) sum += file.store().GetInt("key42", -1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace
