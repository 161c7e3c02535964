#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (never any other address), on a port
// the system picks, run by the test itself. Each path answers with a reply
// set by the test; a reply can be delayed (time-outs) or cut off midway
// (lost connections). Everything stops when the server is destroyed.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Closes the connection after this many body bytes, the full length announced.
        long cutAfter = -1;
        // Waits this long before answering.
        double delaySeconds = 0;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Route(const std::string& path, Reply reply);
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    int port() const { return port_; }
    int Requests(const std::string& path) const;
    // Closes the listening socket: later connections are refused.
    void Stop();

    // An address on the loopback interface where nothing listens.
    static std::string RefusingUrl(const std::string& path);

private:
    void Accept();
    void Serve(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testing_support
