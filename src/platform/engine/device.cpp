// Desktop (Linux) implementation of the device services.
#include "platform/engine/device.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/engine/browser.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"

namespace engine::device {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultFrameRate = 60;
constexpr size_t kLongestAddress = 2048;

// The mutex guards every member except the atomic counter.
struct State {
    std::mutex mutex;
    std::string dataDir;  // empty until first asked for, or after a reset
    std::string packageIdentifier = "com.handhold.game";
    std::string opener = "xdg-open";
    std::optional<Reachability> reachability;
    std::atomic<int> vibrations{0};
};
State& state() {
    static State s;
    return s;
}

// SDL allocates the returned string, so it is copied and then released with SDL_free. Trailing
// slashes go, but a lone "/" stays. Without a preference folder, data goes to a folder under the
// system's temporary one.
std::string DefaultDataDir() {
    if (char* pref = SDL_GetPrefPath("Handhold", "Handhold")) {
        std::string dir = pref;
        SDL_free(pref);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    std::error_code ec;
    fs::path fallback = fs::temp_directory_path(ec) / "Handhold";
    log::Error("no preference folder ({}); keeping data in {}", SDL_GetError(), fallback.string());
    return fallback.string();
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The host of an http(s) address: a name, an IPv4 address or a bracketed
// IPv6 address, with an optional port.
bool ValidAuthority(std::string_view authority) {
    // Drops any user part: "user@host:80" leaves "host:80".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        // A close position of 1 means empty brackets, "[]".
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
        // After the bracket comes nothing or a port: "[::1]:8080" leaves ":8080" here.
        std::string_view rest = host.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && IsDigits(rest.substr(1)));
    }
    // Splitting at the first colon rejects "host:80:90", because "80:90" is not all digits.
    // "host:" fails too, as IsDigits refuses an empty text.
    if (size_t colon = host.find(':'); colon != std::string_view::npos) {
        if (!IsDigits(host.substr(colon + 1))) return false;
        host = host.substr(0, colon);
    }
    if (host.empty()) return false;
    for (char c : host) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so a host name written in UTF-8 is accepted. The unsigned cast
        // is needed because isalnum is undefined for negative values.
        if (!(std::isalnum(u) || c == '-' || c == '.' || u >= 0x80)) return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
// The opener's full path, looked up on PATH like a shell would, so that the
// child needs nothing but execv.
std::string ResolveProgram(const std::string& program) {
    // A program given with a slash is a path of its own and is not searched for.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty PATH entry, as between the colons of "/usr/bin::/bin", means the current
        // directory.
        std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return "";
        dirs.remove_prefix(colon + 1);
    }
}

// Starts `program address` in a grandchild that belongs to no one, so the
// game never waits on it nor leaves a zombie. Returns 0 when the program
// started, else the errno of the failure.
int Spawn(const std::string& program, const std::string& address) {
    // The argument strings are built before the fork, because allocating in the child of a
    // threaded process can deadlock on a lock another thread held.
    std::string argv0 = program, argv1 = address;
    char* argv[] = {argv0.data(), argv1.data(), nullptr};
    int status[2];
    // The pipe carries the outcome. Its write end is close-on-exec, so a successful execv closes
    // it and the parent reads end of file; a failure sends an errno through it first.
    if (pipe2(status, O_CLOEXEC) != 0) return errno;
    pid_t child = fork();
    if (child < 0) {
        int e = errno;
        close(status[0]);
        close(status[1]);
        return e;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the game has threads.
        pid_t grandchild = fork();
        // The middle process exits at once, which orphans the grandchild and leaves the parent
        // only this short-lived child to reap.
        if (grandchild > 0) _exit(0);
        if (grandchild == 0) {
            // A session of its own detaches the opener from the game's terminal.
            setsid();
            // Marks the descriptors for closing at exec instead of closing them now, so the pipe
            // can still report a failed execv.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execv(argv[0], argv);
        }
        // fork or execv failed: tell the game why.
        int e = errno;
        ssize_t written = write(status[1], &e, sizeof e);
        (void)written;
        // _exit skips the exit handlers and stdio buffers inherited from the game, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent's copy of the write end must go before the read, or end of file would never
    // arrive.
    close(status[1]);
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    int e = 0;
    ssize_t n;
    do {
        n = read(status[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    close(status[0]);
    // Zero bytes mean that execv succeeded; a whole int is the errno of the failure.
    return n == static_cast<ssize_t>(sizeof e) ? e : 0;
}

bool Routable(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
        bool any = a == 0, loopback = (a >> 24) == 127, linkLocal = (a >> 16) == 0xA9FE;
        return !any && !loopback && !linkLocal;
    }
    if (addr->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a);
    }
    return false;
}
#endif

}  // namespace

std::string DataDir() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The default is worked out once and kept until SetDataDir changes it. The folder itself is
    // created on each call if absent, so one deleted while the game runs comes back.
    if (s.dataDir.empty()) s.dataDir = DefaultDataDir();
    std::error_code ec;
    fs::create_directories(s.dataDir, ec);
    return s.dataDir;
}

bool SetDataDir(const std::string& dir) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (dir.empty()) {
        s.dataDir.clear();
        return true;
    }
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move the data. The stored
    // folder changes only after every check has passed.
    fs::path absolute = fs::absolute(dir, ec);
    if (!ec) fs::create_directories(absolute, ec);
    if (ec || !fs::is_directory(absolute)) {
        log::Error("cannot use \"{}\" as the data folder: {}", dir, ec ? ec.message() : "not a folder");
        return false;
    }
    // Normalising turns "/a/b/../c/" into "/a/c/", and the loop then drops the last slash.
    s.dataDir = absolute.lexically_normal().string();
    while (s.dataDir.size() > 1 && s.dataDir.back() == '/') s.dataDir.pop_back();
    return true;
}

std::string PackageIdentifier() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.packageIdentifier;
}

void SetPackageIdentifier(std::string id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.packageIdentifier = std::move(id);
}

bool IsOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kLongestAddress) return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        // Bytes are compared as unsigned, so UTF-8 bytes are not mistaken for control characters.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = Lower(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return false;
        rest.remove_prefix(2);
        return ValidAuthority(rest.substr(0, rest.find_first_of("/?#")));
    }
    if (scheme == "mailto") {
        std::string_view recipient = rest.substr(0, rest.find('?'));
        size_t at = recipient.find('@');
        // Text is needed on both sides of the first '@', so "mailto:?subject=x" and "mailto:@host"
        // are refused.
        return at != std::string_view::npos && at > 0 && at + 1 < recipient.size();
    }
    return false;
}

bool OpenAddress(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        log::Warning("refused to open \"{}\": only http, https and mailto addresses are opened", address);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the address opens in a new tab of its own.
    if (!browser::OpenInNewTab(address.c_str())) {
        log::Warning("cannot open \"{}\": the page did not open a tab", address);
        return false;
    }
#else
    // Copied out under the lock, so that the PATH search and the fork run without holding it.
    std::string opener;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        opener = s.opener;
    }
    std::string program = ResolveProgram(opener);
    if (program.empty()) {
        log::Warning("cannot open \"{}\": no program \"{}\" to open addresses", address, opener);
        return false;
    }
    // Zero tells only that the opener started; what it then does with the address is not known
    // here.
    if (int e = Spawn(program, address); e != 0) {
        log::Warning("cannot open \"{}\": {} did not start ({})", address, program, std::strerror(e));
        return false;
    }
#endif
    log::Info("opened address {}", address);
    return true;
}

void SetAddressOpener(std::string program) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(program);
}

Reachability InternetReachability() {
    {
        // The scope releases the lock before the interfaces are queried.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.reachability) return *s.reachability;
    }
#ifdef __EMSCRIPTEN__
    // A browser only knows whether it is online, not over which network.
    return browser::Online() ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    // The list has an entry per address, so one interface can appear several times; the first
    // routable one ends the search.
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // An interface without an address has a null pointer here, which Routable would
        // dereference.
        if (!i->ifa_addr) continue;
        unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = Routable(i->ifa_addr);
    }
    freeifaddrs(list);
    // A desktop's network is its local area network; carriers are for phones.
    return up ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
#endif
}

void SetReachabilityOverride(std::optional<Reachability> value) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.reachability = value;
}

void Vibrate() {
    // Atomic, so counting needs no lock.
    state().vibrations.fetch_add(1);
    log::Info("vibrate");
}

int VibrateCount() { return state().vibrations.load(); }

void SetTargetFrameRate(int fps) {
    if (!Engine::HasCurrent()) {
        log::Warning("target frame rate {} asked for with no engine running", fps);
        return;
    }
    Engine::Current().targetFrameRate = fps > 0 ? fps : kDefaultFrameRate;
}

// Without an engine this answers the default, even after a SetTargetFrameRate call, which stores
// nothing in that case.
int TargetFrameRate() { return Engine::HasCurrent() ? Engine::Current().targetFrameRate : kDefaultFrameRate; }

}  // namespace engine::device
