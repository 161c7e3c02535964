// Push messages delivered as files into the data folder, the registration
// token handed to attribution, and how messaging tasks are reported.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/attribution/attribution.h"
#include "platform/messaging/messaging.h"
#include "services/services_fixture.h"
#include "services/services_manager.h"

namespace fs = std::filesystem;

namespace {

// Writes under a .tmp name, then renames to .json, so a reader can't find a half-written message
// under the final name. For "0001" the inbox holds 0001.tmp first and 0001.json after the rename.
void Deliver(const fs::path& inbox, const std::string& name, const std::string& json) {
    fs::path tmp = inbox / (name + ".tmp");
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // rename.
        std::ofstream out(tmp);
        out << json;
    }
    fs::rename(tmp, inbox / (name + ".json"));
}

// Prefixes for InfoLines, not whole lines. The lone space catches the indented data entries, such
// as " level: 81".
const std::vector<std::string> kMessageLines = {
    "Received a new message", "title: ", "body: ", "android channel_id: ", "from: ", "link: ", "data:", " "};

// Subscribes to `topic` and waits up to two seconds for the task's end. The
// answer lands in shared state, so a task that ends after the wait harms nothing.
std::optional<messaging::Task> SubscribeAndWait(messaging::LocalPushService& push, const std::string& topic) {
    // The callback may run on another thread than the waiting loop, so both take the mutex; an
    // empty task means the subscription has not ended yet.
    struct Answer {
        std::mutex m;
        std::optional<messaging::Task> task;
    };
    auto answer = std::make_shared<Answer>();
    push.SubscribeAsync(topic, [answer](messaging::Task t) {
        std::lock_guard lock(answer->m);
        answer->task = std::move(t);
    });
    // 200 rounds of 10 ms make the two seconds. The lock is released before each sleep so that the
    // callback can store its answer, and no frames run here, so the callback must not depend on an
    // engine.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(answer->m);
            if (answer->task) return answer->task;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

}  // namespace

class MessagingTest : public ServicesTest {
protected:
    void SetUp() override {
        StartGame("Settings/RemoteConfigValues");
        // Messages are delivered only after the game's own subscription has ended well; a fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(WaitForLine("SubscribeAsync completed"));
        inbox = dir.path() / "push" / "inbox";
    }
    fs::path inbox;
};

TEST_F(MessagingTest, AFullMessageLogsEveryPartInOrder) {
    Deliver(inbox, "0001", R"({"to": "/topics/com.handhold.game", "from": "/topics/com.handhold.game",
        "link": "https://handhold.game/news",
        "notification": {"title": "New levels", "body": "Ten more to swing through", "android": {"channel_id": "news"}},
        "data": {"level": "81", "kind": "update"}})");
    // Waits for the last line of the message, so the parts logged before it are already captured
    // when the list is read.
    ASSERT_TRUE(WaitForLine(" kind: update"));
    std::vector<std::string> lines = InfoLines(kMessageLines);
    std::vector<std::string> expected = {"Received a new message",
                                         "title: New levels",
                                         "body: Ten more to swing through",
                                         "android channel_id: news",
                                         "from: /topics/com.handhold.game",
                                         "link: https://handhold.game/news",
                                         "data:",
                                         " level: 81",
                                         " kind: update"};
    EXPECT_EQ(lines, expected);
    // A delivered file leaves the inbox, so the same message cannot be read from it twice.
    EXPECT_FALSE(fs::exists(inbox / "0001.json"));
}

TEST_F(MessagingTest, AnEmptyMessageLogsOnlyThatItArrived) {
    Deliver(inbox, "0001", "{}");
    ASSERT_TRUE(WaitForLine("Received a new message"));
    // The arrival line is the first one a message logs, so a few more frames give an unwanted
    // title or data line time to show up.
    PumpFor(0.1);
    EXPECT_EQ(InfoLines(kMessageLines), std::vector<std::string>{"Received a new message"});
}

TEST_F(MessagingTest, OtherTopicsAndBrokenFilesAreNotDelivered) {
    // The first message is well formed but addressed to another topic. The next three are broken:
    // a notification that is text, a data value that is a number, and JSON that stops midway.
    Deliver(inbox, "0001", R"({"to": "/topics/another.game", "notification": {"title": "x", "body": "y"}})");
    Deliver(inbox, "0002", R"({"notification": "not an object"})");
    Deliver(inbox, "0003", R"({"data": {"n": 5}})");
    Deliver(inbox, "0004", "{\"from\": ");
    // All four renames are done by now, so an empty inbox means that each file has been taken out.
    ASSERT_TRUE(PumpUntil([&] { return fs::is_empty(inbox); }));
    PumpFor(0.1);
    EXPECT_FALSE(log.Contains("Received a new message"));
    int dropped = 0;
    // rfind with position 0 tests for a prefix, and each match adds 1. Three is the number of
    // broken files; the message for another topic makes four files but no fourth warning.
    for (const auto& w : log.At(engine::log::Level::Warning)) dropped += w.rfind("push: message ", 0) == 0;
    EXPECT_EQ(dropped, 3);
}

TEST_F(MessagingTest, TheKeptTokenReachesAttributionOnceAndInTheEventLog) {
    // The token accessors are used through the local service, so the cast also checks that this is
    // the one installed.
    auto* attr = dynamic_cast<attribution::LocalService*>(&attribution::Get());
    ASSERT_NE(attr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !attr->pushToken().empty(); }));
    std::ifstream in(dir.path() / "push" / "token");
    std::string kept;
    in >> kept;
    EXPECT_EQ(attr->pushToken(), kept);
    // The list would have a second entry if the token had been handed over twice.
    EXPECT_EQ(attr->pushTokens().size(), 1u);
    EXPECT_TRUE(log.Contains("Received Registration Token: "));
    // The log never holds the token itself.
    EXPECT_FALSE(log.Contains(kept));
    std::ifstream events(dir.path() / "analytics_events.jsonl");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The iterators copy the file as it is, white space included.
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"("event":"push_token")"), std::string::npos);
    EXPECT_NE(all.find(R"("event":"app_activation")"), std::string::npos);
    // The event file records that a token came, without the token's text.
    EXPECT_EQ(all.find(kept), std::string::npos);

    // The next run keeps the same token.
    StopGame();
    StartGame("Settings/RemoteConfigValues");
    // Looked up again, since the pointer from the first run may not outlive StopGame.
    auto* attr2 = dynamic_cast<attribution::LocalService*>(&attribution::Get());
    ASSERT_TRUE(PumpUntil([&] { return !attr2->pushToken().empty(); }));
    EXPECT_EQ(attr2->pushToken(), kept);
}

TEST(MessagingTasks, LogTaskCompletionReportsEachEnding) {
    testing_support::LogCapture log;
    // A default Task counts as completed without failures; it is the one ending here that returns
    // true.
    EXPECT_TRUE(ServicesManager::LogTaskCompletion(messaging::Task{}, "SubscribeAsync"));
    EXPECT_FALSE(ServicesManager::LogTaskCompletion(messaging::Task{messaging::TaskStatus::Canceled, {}}, "Op"));
    // The first failure is a wrapper with no text and two causes inside. It logs nothing itself:
    // its causes are logged in its place, in order, before the second failure. Only entries whose
    // first member is true get the "Error.<code>: " prefix, so "socket closed" stands bare.
    messaging::Task failed{messaging::TaskStatus::Faulted,
                           {{false,
                             messaging::ErrorCode::None,
                             "",
                             {{true, messaging::ErrorCode::InvalidTopicName, "bad topic", {}},
                              {false, messaging::ErrorCode::None, "socket closed", {}}}},
                            {true, messaging::ErrorCode::NoAccess, "denied", {}}}};
    EXPECT_FALSE(ServicesManager::LogTaskCompletion(failed, "RequestPermissionAsync"));
    // A task still running returns false and logs nothing, so the four calls give 1 + 1 + 4 + 0 =
    // 6 lines.
    EXPECT_FALSE(ServicesManager::LogTaskCompletion(messaging::Task{messaging::TaskStatus::Running, {}}, "Op"));
    std::vector<std::string> lines = log.At(engine::log::Level::Info);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SubscribeAsync completed", "Op canceled.", "RequestPermissionAsync encounted an error.",
                         "Error.InvalidTopicName: bad topic", "socket closed", "Error.NoAccess: denied"}));
}

TEST(MessagingTasks, AnInvalidTopicFailsTheSubscription) {
    testing_support::TempDir dir;
    messaging::LocalPushService push(dir.path().string(), 0.05);
    auto finished = SubscribeAndWait(push, "not a topic!");
    // Stops here if the wait ran out, as the optional must hold a task before it is dereferenced.
    ASSERT_TRUE(finished);
    const messaging::Task& result = *finished;
    EXPECT_EQ(result.status, messaging::TaskStatus::Faulted);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].code, messaging::ErrorCode::InvalidTopicName);
    // A refused topic is not added to the subscribed ones.
    EXPECT_TRUE(push.topics().empty());
}

// The token is made as the service starts; one that cannot be kept still
// serves this run, and the warning comes when it is first handed out.
TEST(MessagingTasks, ATokenThatCannotBeKeptIsHandedOutAndReportedWhenFirstNeeded) {
    testing_support::TempDir dir;
    // A non-empty directory at the token's path means no file can be written there or renamed over
    // it.
    fs::create_directories(dir.path() / "token" / "in the way");
    testing_support::LogCapture log;
    std::string first, second;
    {
        messaging::LocalPushService push(dir.path().string(), 0.05);
        EXPECT_TRUE(log.At(engine::log::Level::Warning).empty());
        // The handler has to run before AddTokenReceived returns, because the token is checked on
        // the next line without waiting.
        push.AddTokenReceived([&](const std::string& token) { first = token; });
        EXPECT_EQ(first.size(), 40u);
        EXPECT_EQ(
            log.At(engine::log::Level::Warning),
            std::vector<std::string>{"push: cannot keep the registration token in " + (dir.path() / "token").string()});
    }
    // Once the way is clear the next start keeps a token of its own.
    fs::remove_all(dir.path() / "token");
    messaging::LocalPushService push(dir.path().string(), 0.05);
    push.AddTokenReceived([&](const std::string& token) { second = token; });
    std::ifstream in(dir.path() / "token");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, second);
    // The first token was never stored, so the second service had nothing to read back and made a
    // new one.
    EXPECT_NE(second, first);
    // The capture covers both services, so the single warning is still the first one's.
    EXPECT_EQ(log.At(engine::log::Level::Warning).size(), 1u);
}

// The topics file is written on the service's thread: a subscription is kept
// for the next start even when the service goes at once, and a file that
// cannot be written fails the subscription.
TEST(MessagingTasks, SubscribedTopicsAreKeptOrTheSubscriptionFails) {
    testing_support::TempDir dir;
    {
        messaging::LocalPushService push(dir.path().string(), 0.05);
        // No callback is given, and the service is destroyed straight after the call, perhaps with
        // the subscription still in progress.
        push.SubscribeAsync("news", {});
    }
    EXPECT_EQ(messaging::LocalPushService(dir.path().string(), 0.05).topics(), std::set<std::string>{"news"});

    fs::remove(dir.path() / "topics.json");
    // The file has to be removed first, since a directory cannot be created where a regular file
    // stands. The directory then blocks the write, as with the token.
    fs::create_directories(dir.path() / "topics.json" / "in the way");
    messaging::LocalPushService push(dir.path().string(), 0.05);
    auto finished = SubscribeAndWait(push, "news");
    ASSERT_TRUE(finished);
    const messaging::Task& result = *finished;
    EXPECT_EQ(result.status, messaging::TaskStatus::Faulted);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].text, "cannot keep the topics in " + dir.path().string());
}
