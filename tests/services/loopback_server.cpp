#include "services/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
// error instead of a signal that would end the test process.
bool SendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the system choose a free port; getsockname reads it back below.
    sockaddr_in a = Loopback(0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0) {
        ::close(listen_);
        listen_ = -1;
        return;
    }
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
    Stop();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so the joins run without the lock: a serving thread takes the same mutex and
        // could never finish otherwise.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
}

void LoopbackServer::Stop() {
    stop_ = true;
    // Joined before the socket is closed, so the accept loop never polls a closed descriptor. A
    // second call does nothing more.
    if (acceptor_.joinable()) acceptor_.join();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
}

std::string LoopbackServer::RefusingUrl(const std::string& path) {
    // Bind a port, then let it go: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + path;
}

void LoopbackServer::Route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

void LoopbackServer::Accept() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // The 20 ms limit lets the loop notice a stop when nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd) {
    std::string request;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stop_ &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[2048];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    std::string path;
    if (size_t sp = request.find(' '); sp != std::string::npos) {
        size_t end = request.find(' ', sp + 1);
        // The text between the first two spaces, so "GET /config HTTP/1.1" gives "/config".
        path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
    }
    Reply reply;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        // Counted before the lookup, so requests for unknown paths count too.
        ++requests_[path];
        if (auto it = routes_.find(path); it != routes_.end()) {
            // Copied, so a delayed reply does not hold the lock or change when the route is
            // replaced.
            reply = it->second;
            found = true;
        }
    }
    if (!found) reply = Reply{404, "Not Found", {}, "no such page", -1, 0};
    auto wakeAt = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
    // Sleeps in short slices so that a stop cuts the delay short.
    while (!stop_ && std::chrono::steady_clock::now() < wakeAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    // Gives the full length even when cutAfter sends less, which is how a broken transfer is
    // imitated.
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "\r\n";
    if (!stop_ && SendAll(fd, head.data(), head.size())) {
        size_t n = reply.cutAfter >= 0 ? std::min(reply.body.size(), static_cast<size_t>(reply.cutAfter))
                                       : reply.body.size();
        SendAll(fd, reply.body.data(), n);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace testing_support
