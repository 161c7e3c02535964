#pragma once
// Brings a file's written data to the device on a thread of its own. The
// settings store appends each commit to its write-ahead log on the caller's
// thread (so a commit survives the app being killed the moment it returns)
// and asks for a sync here, so that the game's frame does not wait on the
// disk for the commit to survive a power cut as well.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileSync {
public:
    explicit FileSync(std::string file);
    // Waits for every sync asked for, then closes the file.
    ~FileSync();
    FileSync(const FileSync&) = delete;
    FileSync& operator=(const FileSync&) = delete;

    // What was written to the file so far reaches the device soon.
    void Ask();
    // Returns once everything asked for so far was synced (or failed, which
    // is logged).
    void Wait();
    // Syncs finished so far, and those that failed.
    uint64_t synced() const;
    uint64_t failed() const;

private:
    void Run();
    // One sync of the file (opened at the first), on whichever thread runs it.
    bool SyncNow();
    void Report(int error);

    const std::string file_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a sync asked for, or the end
    std::condition_variable done_;  // Wait: a sync finished
    uint64_t asked_ = 0, synced_ = 0, failed_ = 0;
    bool stopping_ = false;
    std::atomic<bool> reported_{false};
    bool noThread_ = false;  // no thread could be had: syncs are made by Ask itself
    std::thread thread_;
};

}  // namespace engine
