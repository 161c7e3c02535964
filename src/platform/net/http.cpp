/*
 * Performs blocking HTTP GETs through libcurl, into memory or into a file. Get and Download both
 * go through Perform, which gives its call-backs a Transfer on its own stack; they fill the
 * Response and stop the transfer when a limit or the cancel flag requires it. Perform then reduces
 * the outcome to one error text, empty on success, and Download moves its part file into place
 * only in that case.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace net {

namespace {

// Worker threads may arrive here together; libcurl's global set-up still runs once.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Borrowed pointers only: what they refer to must outlive curl_easy_perform.
struct Transfer {
    Response* response = nullptr;
    const Limits* limits = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::string statusLine;
    FILE* file = nullptr;  // Download: the ".part" file
    int64_t received = 0;
    bool writeFailed = false;
};

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// Gets one header line, not null-terminated, hence the explicit length. "Content-Type: text/html"
// is stored as "content-type" with "text/html"; a repeated name keeps its last value. Returning
// anything but n would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue): forget the last one's headers.
        t->statusLine = Trim(line);
        t->response->headers.clear();
        return n;
    }
    size_t colon = line.find(':');
    // The blank line that ends the headers comes through here too.
    if (colon == std::string::npos) return n;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    t->response->headers[name] = Trim(line.substr(colon + 1));
    return n;
}

// Counts bytes as they arrive, since a server need not declare a length. With a cap of 100 and 90
// received, a chunk of 10 fits and one of 11 is refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->received + static_cast<int64_t>(n) > t->limits->maxBytes) {
        t->response->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->received += static_cast<int64_t>(n);
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->response->body.append(data, n);
    }
    return n;
}

// A non-zero return aborts the transfer. libcurl also calls this while no data flows, so a stalled
// transfer can be cancelled. An unknown length arrives as 0 and passes the size test.
int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel && t->cancel->load()) {
        t->response->cancelled = true;
        return 1;
    }
    // A declared length over the cap is refused before its body arrives.
    if (total > t->limits->maxBytes) {
        t->response->tooLarge = true;
        return 1;
    }
    return 0;
}

Response Perform(const std::string& address, const Limits& limits, const std::atomic<bool>* cancel, FILE* file) {
    Response r;
    if (!IsHttpAddress(address)) {
        r.error = "only http and https addresses are fetched";
        return r;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a transfer";
        return r;
    }
    Transfer t;
    t.response = &r;
    t.limits = &limits;
    t.cancel = cancel;
    t.file = file;
    // Starts empty so that the error step below can tell whether libcurl wrote a message; it must
    // live as long as the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Handhold/" HANDHOLD_VERSION);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl leaves OnProgress uncalled unless this is switched to 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CURLcode code = curl_easy_perform(curl);
    // Read before the handle is freed; it stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    r.connected = r.status != 0;
    // The call-backs' own reasons are tested first, because libcurl's code would only report a
    // write error or an abort.
    if (r.cancelled) {
        r.error = "cancelled";
    } else if (r.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.tooLarge = true;
        r.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (t.writeFailed) {
        r.error = "cannot write the downloaded file";
    } else if (code != CURLE_OK) {
        r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.status) : t.statusLine;
    }
    return r;
}

}  // namespace

Response Get(const std::string& address, const Limits& limits, const std::atomic<bool>* cancel) {
    return Perform(address, limits, cancel, nullptr);
}

Response Download(const std::string& address, const std::string& path, const Limits& limits,
                  const std::atomic<bool>* cancel) {
    namespace fs = std::filesystem;
    // Side-by-side downloads of one file each get their own part file.
    static std::atomic<unsigned> serial{0};
    std::string part = path + ".part-" + std::to_string(++serial);
    FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        Response r;
        r.error = "cannot write " + part;
        return r;
    }
    Response r = Perform(address, limits, cancel, file);
    // Closing flushes the last buffered bytes, so a full disk may show only now.
    bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (r.ok() && !closed) r.error = "cannot write the downloaded file";
    if (r.ok()) {
        fs::rename(part, path, ec);
        if (ec) r.error = "cannot move the download into place: " + ec.message();
    }
    // Cleans up after a failed transfer, close or rename alike.
    if (!r.ok()) fs::remove(part, ec);
    return r;
}

long RetryAfterSeconds(const Response& r) {
    auto it = r.headers.find("retry-after");
    if (it == r.headers.end() || it->second.empty()) return -1;
    const std::string& v = it->second;
    bool digits = true;
    for (char c : v) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) {
        // Ten digits could overflow a 32-bit long; nine always fit.
        if (v.size() > 9) return 999999999;
        return std::stol(v);
    }
    // An HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT".
    time_t when = curl_getdate(v.c_str(), nullptr);
    if (when < 0) return -1;
    long delta = static_cast<long>(when - std::time(nullptr));
    // A date already past means no wait, which is distinct from the -1 for an unreadable one.
    return delta < 0 ? 0 : delta;
}

}  // namespace net
