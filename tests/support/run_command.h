#pragma once
// Runs a command line through the shell and gives back its exit code and
// everything it wrote (standard error joined to standard output).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct CommandResult {
    int code = -1;
    std::string out;
    std::string lastLine() const {
        std::string s = out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        size_t cut = s.rfind('\n');
        return cut == std::string::npos ? s : s.substr(cut + 1);
    }
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
