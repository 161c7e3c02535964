#include "platform/engine/file_sync.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/engine/log.h"

namespace engine {

FileSync::FileSync(std::string file) : file_(std::move(file)) {
#ifdef __EMSCRIPTEN__
    noThread_ = true;  // the browser build has no threads
#endif
}

FileSync::~FileSync() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
#ifndef _WIN32
    if (fd_ >= 0) close(fd_);
#endif
}

void FileSync::Ask() {
    std::unique_lock lock(mutex_);
    ++asked_;
    if (!thread_.joinable() && !noThread_) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            noThread_ = true;
        }
    }
    if (noThread_) {
        // Without a thread of its own the caller waits on the disk, as a plain synced commit would.
        const uint64_t target = asked_;
        bool ok = SyncNow();
        synced_ = target;
        if (!ok) ++failed_;
        done_.notify_all();
        return;
    }
    wake_.notify_one();
}

void FileSync::Wait() {
    std::unique_lock lock(mutex_);
    const uint64_t target = asked_;
    done_.wait(lock, [&] { return synced_ >= target; });
}

uint64_t FileSync::synced() const {
    std::lock_guard lock(mutex_);
    return synced_;
}

uint64_t FileSync::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void FileSync::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || asked_ > synced_; });
        if (asked_ == synced_) return;  // stopping, with nothing left to sync
        // Every commit asked for until now is in the file: one sync covers them all.
        const uint64_t target = asked_;
        lock.unlock();
        bool ok = SyncNow();
        lock.lock();
        synced_ = target;
        if (!ok) ++failed_;
        done_.notify_all();
    }
}

bool FileSync::SyncNow() {
#ifdef _WIN32
    return true;
#else
    if (fd_ < 0) {
        fd_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Report(errno);
            return false;
        }
        // The file's name in its folder must survive a power cut too, the first time it is synced.
        std::string folder = std::filesystem::path(file_).parent_path().string();
        int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    if (fdatasync(fd_) == 0) return true;
    Report(errno);
    return false;
#endif
}

void FileSync::Report(int error) {
    // Once: a disk that fails one sync usually fails them all.
    if (reported_.exchange(true)) return;
    log::Error("cannot sync {} to the device: {}; the last changes may be lost on a power cut", file_,
               std::strerror(error));
}

}  // namespace engine
