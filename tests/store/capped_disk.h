#pragma once
// A disk that fills up: `child` runs in a forked process none of whose files
// may grow past `bytes`. Gives the child's exit code (what `child` returns),
// or -1 when it did not exit normally.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

inline int ExitCodeOnACappedDisk(size_t bytes, const std::function<int()>& child) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // A write past the cap fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(child());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
