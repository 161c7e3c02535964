#pragma once
// HTTP GET through libcurl, for the remote configuration and the promo
// videos (the browser build has none: http_browser.cpp). Only http and
// https addresses are fetched (redirects included), TLS certificates and
// host names are always verified, and every transfer is capped in time and
// in size. The calls block: run them on a worker thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace net {

struct Limits {
    // Bytes of body accepted; a larger body ends the transfer as an error.
    int64_t maxBytes = 1 << 20;
    // Whole transfer, and connecting alone, in seconds.
    long timeoutSeconds = 30;
    long connectTimeoutSeconds = 10;
};

struct Response {
    // The transfer reached the server and got a status line.
    bool connected = false;
    long status = 0;
    // Empty when the transfer worked and the status is 2xx; otherwise one
    // line saying why ("HTTP/1.1 404 Not Found", "Timeout was reached"...).
    std::string error;
    bool tooLarge = false;
    bool cancelled = false;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;  // Get only

    bool ok() const { return error.empty(); }
};

// Whether `address` is an http:// or https:// address (case-insensitive scheme).
bool IsHttpAddress(std::string_view address);

// Fetches `address` into memory. `cancel`, when set by another thread, ends
// the transfer as cancelled.
Response Get(const std::string& address, const Limits& limits, const std::atomic<bool>* cancel = nullptr);

// Fetches `address` into the file `path` by way of "<path>.part-N": the file
// appears, by rename, only once the whole body has arrived; on any failure
// the partial file is removed and `path` is left as it was.
Response Download(const std::string& address, const std::string& path, const Limits& limits,
                  const std::atomic<bool>* cancel = nullptr);

// The Retry-After header as seconds from now (delta seconds or an HTTP date);
// -1 when absent or unreadable.
long RetryAfterSeconds(const Response& r);

}  // namespace net
