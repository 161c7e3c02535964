// The remote configuration read over HTTP from a loopback server: each way a
// fetch ends gives its own log lines, and only a good one reaches the keys.
#include <chrono>
#include <thread>

#include <ctime>

#include "platform/net/http.h"
#include "platform/remote_config/remote_config.h"
#include "services/services_fixture.h"

namespace {
using Reply = testing_support::LoopbackServer::Reply;
// "Fetch" alone covers the start, success, error, reason and throttling lines. The prefixes a test
// does not expect are listed so that such a line would break its comparison.
const std::vector<std::string> kFetchLines = {"Fetch", "key: ", "Remote data loaded", "Latest Fetch", "Init Cross Ads"};
}  // namespace

TEST_F(ServicesTest, GoodFetchLogsEveryKeyInOrderAndActivates) {
    ServeConfig(R"({"greeting": "hello", "ad_inhouse": "", "level_cap": 80})");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Remote data loaded and ready"));
    // Runs on briefly after the last expected line, so that a surplus line would spoil the count
    // of six.
    PumpFor(0.05);
    std::vector<std::string> lines = InfoLines(kFetchLines);
    ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Fetching data...");
    EXPECT_EQ(lines[1], "Fetch completed successfully!");
    // Keys are logged in alphabetical order, not in the order served, where greeting comes first.
    // An empty value leaves the line ending after the dash, and the number 80 is logged as text.
    EXPECT_EQ(lines[2], "key: ad_inhouse - ");
    EXPECT_EQ(lines[3], "key: greeting - hello");
    EXPECT_EQ(lines[4], "key: level_cap - 80");
    // The line goes on with a time that differs from run to run, so only its start is compared.
    EXPECT_EQ(lines[5].rfind("Remote data loaded and ready (last fetch time 20", 0), 0u) << lines[5];
    EXPECT_EQ(remote_config::Get().GetValue("greeting"), "hello");
    // An empty promotion list is never handed on.
    EXPECT_FALSE(log.Contains("Init Cross Ads"));
    EXPECT_EQ(server.Requests("/config"), 1);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
}

TEST_F(ServicesTest, ShippedConfigurationWorksWithoutANetwork) {
    // This is a resource path instead of an HTTP address, and no route is set on the server.
    StartGame("Settings/RemoteConfigValues");
    ASSERT_TRUE(WaitForLine("Remote data loaded and ready"));
    EXPECT_TRUE(log.Contains("key: ad_inhouse - "));
}

// One way for a fetch to fail. With `refused` set, the game gets an address where nothing listens
// and `reply` plays no part.
struct FailedFetch {
    const char* name;
    Reply reply;
    bool refused;
    // The line after "Fetch encountered an error.", or "" for none.
    const char* reasonLine;
};

// GoogleTest calls this to print a parameter, which gives the case's name instead of raw bytes.
void PrintTo(const FailedFetch& c, std::ostream* os) { *os << c.name; }

class FailedFetchTest : public ServicesTest, public ::testing::WithParamInterface<FailedFetch> {};

TEST_P(FailedFetchTest, LogsTheTaskLineAndItsReasonAndReadsNoKeys) {
    const FailedFetch& c = GetParam();
    // The route must be set before the game starts, because loading the scene may already begin
    // the fetch.
    server.Route("/config", c.reply);
    std::string url = c.refused ? testing_support::LoopbackServer::RefusingUrl("/config") : server.Url("/config");
    StartGame(url);
    ASSERT_TRUE(WaitForLine("Fetch encountered an error."));
    // The wait ends at the error line; the extra frames let the reason line, or a key line that
    // should not be there, arrive.
    PumpFor(0.1);
    std::vector<std::string> lines = InfoLines(kFetchLines);
    std::vector<std::string> expected = {"Fetching data...", "Fetch encountered an error."};
    // An empty string begins with its terminator, so the test is false and no third line is
    // expected.
    if (*c.reasonLine) expected.push_back(c.reasonLine);
    EXPECT_EQ(lines, expected);
    // The service says why, as a warning.
    int why = 0;
    for (const auto& w : log.At(engine::log::Level::Warning)) why += w.rfind("remote configuration from ", 0) == 0;
    EXPECT_EQ(why, 1) << ::testing::PrintToString(log.At(engine::log::Level::Warning));
}

// Reply values are status, reason, headers, body, cutAfter and delaySeconds, with -1 for an uncut
// body. Truncated announces 19 bytes and closes after 8, so the client gets only {"ad_inh. That is
// a lost connection and has a reason line, while NotJson and JsonArray arrive whole and have none.
INSTANTIATE_TEST_SUITE_P(
    Fetches, FailedFetchTest,
    ::testing::Values(FailedFetch{"NotFound", Reply{404, "Not Found", {}, "gone", -1, 0}, false,
                                  "Fetch failed for unknown reason"},
                      FailedFetch{"Refused", Reply{}, true, "Fetch failed for unknown reason"},
                      FailedFetch{"ServerError", Reply{500, "Internal Server Error", {}, "", -1, 0}, false,
                                  "Fetch failed for unknown reason"},
                      // A body that is no JSON object is an invalid fetch: only the task line.
                      FailedFetch{"NotJson", Reply{200, "OK", {}, "<html>hello</html>", -1, 0}, false, ""},
                      FailedFetch{"JsonArray", Reply{200, "OK", {}, "[1, 2]", -1, 0}, false, ""},
                      FailedFetch{"Truncated", Reply{200, "OK", {}, R"({"ad_inhouse": "1-a)", 8, 0}, false,
                                  "Fetch failed for unknown reason"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ServicesTest, TooManyRequestsIsThrottledUntilRetryAfter) {
    server.Route("/config", Reply{429, "Too Many Requests", {{"Retry-After", "120"}}, "", -1, 0});
    // The two clock readings enclose the request, whose exact moment the test cannot know.
    auto before = remote_config::Clock::now();
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Fetch throttled until "));
    auto after = remote_config::Clock::now();
    std::vector<std::string> lines = InfoLines(kFetchLines);
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "Fetch encountered an error.");
    std::string when = lines[2].substr(std::string("Fetch throttled until ").size());
    // The time printed lies 120 s after the request, to the second.
    bool matches = false;
    // Tries every second from one before to one after the enclosed span. If it runs from
    // 10:00:00.4 to 10:00:01.0, the tries are 09:59:59.4, 10:00:00.4 and 10:00:01.4, each moved on
    // by 120 s, and one has to print as the logged time.
    for (auto t = before - std::chrono::seconds(1); t <= after + std::chrono::seconds(1); t += std::chrono::seconds(1))
        matches = matches || remote_config::FormatTime(t + std::chrono::seconds(120)) == when;
    EXPECT_TRUE(matches) << when;

    // While throttled the service does not even ask.
    std::atomic<bool> done{false};
    // The callback may come on another thread, hence the atomic flag. It is set last, so the
    // status has been checked once the wait ends.
    remote_config::Get().FetchAsync(std::chrono::seconds(0), [&](remote_config::Task t) {
        EXPECT_EQ(t.status, remote_config::TaskStatus::Faulted);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(remote_config::Get().Info().lastFetchFailureReason, remote_config::FetchFailureReason::Throttled);
    // Still the one request from the start of the game: the second fetch failed without reaching
    // the server.
    EXPECT_EQ(server.Requests("/config"), 1);
}

TEST_F(ServicesTest, ASlowServerTimesOutAsAnError) {
    // The reply comes after 4 s and the timeout is 1 s, so a failure within 3 s can't have waited
    // for the reply.
    server.Route("/config", Reply{200, "OK", {}, R"({"ad_inhouse": ""})", -1, 4.0});
    // The hook replaces the service before the scene loads, so the game's first fetch already uses
    // these settings.
    StartGame(server.Url("/config"), [&] {
        remote_config::Settings s;
        s.address = server.Url("/config");
        s.timeoutSeconds = 1;
        remote_config::Install(std::make_unique<remote_config::HttpService>(s));
    });
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForLine("Fetch failed for unknown reason", 5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_TRUE(log.Contains("Timeout") || log.Contains("timed out"))
        << ::testing::PrintToString(log.At(engine::log::Level::Warning));
}

TEST_F(ServicesTest, AnOversizeConfigurationIsRefused) {
    // Valid JSON of 16 + 4000 + 2 = 4018 bytes against a limit of 1000, so only its size can make
    // the fetch fail.
    ServeConfig(R"({"ad_inhouse": ")" + std::string(4000, 'x') + "\"}");
    StartGame(server.Url("/config"), [&] {
        remote_config::Settings s;
        s.address = server.Url("/config");
        s.maxBytes = 1000;
        remote_config::Install(std::make_unique<remote_config::HttpService>(s));
    });
    ASSERT_TRUE(WaitForLine("Fetch failed for unknown reason"));
    EXPECT_FALSE(log.Contains("key: "));
}

TEST(RemoteConfigSettings, WrongTypedMembersKeepTheirDefaults) {
    // The first two members have the wrong type. -5 is a number but negative, and it falls back to
    // the default too.
    remote_config::Settings s = remote_config::SettingsFromJson(
        R"({"address": 7, "timeoutSeconds": "x", "maxBytes": -5})");
    remote_config::Settings d;
    EXPECT_EQ(s.address, d.address);
    EXPECT_EQ(s.timeoutSeconds, d.timeoutSeconds);
    EXPECT_EQ(s.maxBytes, d.maxBytes);
}

TEST(RetryAfter, SecondsOrAnHttpDate) {
    // The header is stored under its lower-case name, which is how RetryAfterSeconds finds it.
    auto with = [](std::string v) {
        net::Response r;
        r.headers["retry-after"] = std::move(v);
        return net::RetryAfterSeconds(r);
    };
    EXPECT_EQ(with("120"), 120);
    // -1 stands for no usable value, the same answer as for a missing header, while 0 means that
    // no wait is left.
    EXPECT_EQ(with(""), -1);
    EXPECT_EQ(with("soon"), -1);
    // Twenty digits overflow a 64-bit integer; the result is capped at 999999999 instead of
    // wrapping or being rejected.
    EXPECT_EQ(with("99999999999999999999"), 999999999);
    // An HTTP date in the past means now.
    EXPECT_EQ(with("Sun, 06 Nov 1994 08:49:37 GMT"), 0);
    std::time_t later = std::time(nullptr) + 300;
    char buf[64];
    std::tm tm{};
    // The date must be broken down in UTC, since the format below writes GMT as fixed text.
    gmtime_r(&later, &tm);
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    long s = with(buf);
    // The date has whole seconds and the clock moves on before it is read, so slightly less than
    // 300 is accepted.
    EXPECT_GE(s, 298);
    EXPECT_LE(s, 300);
    EXPECT_EQ(net::RetryAfterSeconds(net::Response{}), -1);
}

TEST(HttpAddresses, OnlyHttpAndHttpsAreFetched) {
    for (const char* ok : {"http://127.0.0.1/a", "HTTPS://example.com"}) EXPECT_TRUE(net::IsHttpAddress(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "ftp://x/y", "http://", "javascript:alert(1)", "", "gopher://h"})
        EXPECT_FALSE(net::IsHttpAddress(bad)) << bad;
    // Get refuses such an address itself, even when the caller has not asked IsHttpAddress first.
    net::Response r = net::Get("file:///etc/hostname", net::Limits{});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.empty());
}
