#pragma once
// The push messaging service. The one used here is a local push service: it
// makes a registration token once and keeps it in the data folder, keeps the
// topics the device subscribed to, and delivers the messages that arrive as
// JSON files in "<data>/push/inbox" (docs/services.md describes the format).
// Its events are raised on its own thread, as a phone's push service does,
// except the token made at start-up, which the first token handler hears as
// it is added.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace messaging {

struct Notification {
    std::string title, body;
    // Present when the message carries Android parameters.
    std::optional<std::string> androidChannelId;
};

struct Message {
    std::optional<Notification> notification;
    std::string from;
    std::string link;
    std::vector<std::pair<std::string, std::string>> data;
};

enum class ErrorCode { None, Unknown, InvalidArgument, InvalidTopicName, NoAccess, ServiceNotAvailable };
const char* ErrorCodeName(ErrorCode code);

// One failure of a task: a messaging error (with its code) or another one;
// a group of failures holds the inner ones.
struct Failure {
    bool messagingError = false;
    ErrorCode code = ErrorCode::None;
    std::string text;
    std::vector<Failure> inner;
};

enum class TaskStatus { Completed, Faulted, Canceled, Running };
struct Task {
    TaskStatus status = TaskStatus::Completed;
    std::vector<Failure> failures;
};

class Service {
public:
    using MessageHandler = std::function<void(const Message&)>;
    using TokenHandler = std::function<void(const std::string&)>;
    virtual ~Service() = default;
    virtual int AddMessageReceived(MessageHandler h) = 0;
    virtual int AddTokenReceived(TokenHandler h) = 0;
    // Once these return, the handler is not running and never runs again.
    virtual void RemoveMessageReceived(int id) = 0;
    virtual void RemoveTokenReceived(int id) = 0;
    virtual void SubscribeAsync(const std::string& topic, std::function<void(Task)> done) = 0;
    virtual void RequestPermissionAsync(std::function<void(Task)> done) = 0;
    // Whether a token is made as soon as the service starts; when off, it is
    // made when the app first subscribes.
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
};

class LocalPushService : public Service {
public:
    // `folder`: where the token, the topics and the inbox live; `pollSeconds`:
    // how often the inbox is looked at.
    explicit LocalPushService(std::string folder, double pollSeconds = 0.2);
    ~LocalPushService() override;

    int AddMessageReceived(MessageHandler h) override;
    int AddTokenReceived(TokenHandler h) override;
    void RemoveMessageReceived(int id) override;
    void RemoveTokenReceived(int id) override;
    void SubscribeAsync(const std::string& topic, std::function<void(Task)> done) override;
    void RequestPermissionAsync(std::function<void(Task)> done) override;
    void SetTokenRegistrationOnInitEnabled(bool enabled) override;

    std::string inboxFolder() const;
    std::set<std::string> topics() const;

    // Valid topic names: 1 to 900 of A-Z a-z 0-9 - _ . ~ %.
    static bool IsValidTopic(const std::string& topic);
    // Reads a message file's text; nothing (with `error`) when it is no message.
    static std::optional<Message> ParseMessage(const std::string& text, std::string* to, std::string& error);

    static constexpr size_t kLargestMessage = 64 * 1024;

#ifdef __EMSCRIPTEN__
    // The browser build has no thread: each frame hands its time here, and a
    // pass runs when call-backs wait or a poll interval has gone by.
    void AdvanceFrame(double unscaledDt);
#endif

private:
    void Run();
    // Runs the waiting call-backs, hands out the token if wanted, reads the inbox.
    void Pass();
    // Starts the service's thread (in the browser build, its passes).
    void EnsureThread();
    std::string TokenLocked();
    struct KeptToken {
        std::string token;
        bool kept;  // false: a new token whose file could not be written
    };
    // The kept token, or a new one written to `file`.
    static KeptToken ReadOrMakeToken(const std::filesystem::path& file);
    void DeliverToken();
    void ScanInbox();
    // Writes the topics when they changed since the last write; whether the last write held.
    bool KeepTopics();
    void Deliver(const Message& m);

    std::string folder_;
    double pollSeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool tokenOnInit_ = true;
    bool tokenWanted_ = false;
    bool tokenDelivered_ = false;
    std::string token_;
    std::future<KeptToken> tokenAhead_;  // taken by the first TokenLocked
    std::set<std::string> topics_;
    bool topicsChanged_ = false, topicsKept_ = true;
    int nextId_ = 1;
    std::map<int, MessageHandler> messageHandlers_;
    std::map<int, TokenHandler> tokenHandlers_;
    // Held while handlers run, so that removing one waits for it.
    std::mutex dispatch_;
    std::vector<std::function<void()>> pendingTasks_;
    std::thread thread_;
#ifdef __EMSCRIPTEN__
    bool started_ = false;
    double sincePass_ = 0;
#endif
};

// The service the game uses; none until Install (the game installs a local one).
Service* Get();
void Install(std::unique_ptr<Service> service);

}  // namespace messaging
