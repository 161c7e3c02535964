// The browser build has no HTTP client: every request fails at once with one
// line saying so, as a failed transfer does, and its caller goes on without
// it (remote configuration keeps its shipped values, promos are not fetched).
#include "platform/net/http.h"

namespace net {

namespace {
Response NoNetwork() {
    Response r;
    r.error = "no network in this build";
    return r;
}
}  // namespace

Response Get(const std::string&, const Limits&, const std::atomic<bool>*) { return NoNetwork(); }

Response Download(const std::string&, const std::string&, const Limits&, const std::atomic<bool>*) {
    return NoNetwork();
}

// No response here ever carries headers from a server.
long RetryAfterSeconds(const Response&) { return -1; }

}  // namespace net
