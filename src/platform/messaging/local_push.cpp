/*
 * Runs a push service out of a folder: a background thread, or the game's frames in the browser
 * build, repeats passes that run queued call-backs, hand out the registration token and turn inbox
 * files into messages for the handlers. Calls from the app change state under mutex_, queue work
 * and wake the thread. Handlers run with dispatch_ held but mutex_ free, so they can call methods
 * that take only mutex_. Where both locks are needed, dispatch_ is taken first; keeping that order
 * is what prevents a deadlock.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/messaging/messaging.h"

namespace messaging {

namespace fs = std::filesystem;

// The return after the switch covers a number cast to ErrorCode that matches no enumerator.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "None";
        case ErrorCode::Unknown: return "Unknown";
        case ErrorCode::InvalidArgument: return "InvalidArgument";
        case ErrorCode::InvalidTopicName: return "InvalidTopicName";
        case ErrorCode::NoAccess: return "NoAccess";
        case ErrorCode::ServiceNotAvailable: return "ServiceNotAvailable";
    }
    return "Unknown";
}

namespace {

// Gives an empty string both for a missing file and for one over the cap; tooLarge tells the two
// apart. A file of exactly cap bytes is still read.
std::string ReadSmallFile(const fs::path& p, size_t cap, bool& tooLarge) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    tooLarge = !ec && size > cap;
    if (ec || tooLarge) return {};
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Draws 40 hex digits, well above the 16 that ReadOrMakeToken asks of a kept token.
std::string NewToken() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 40; ++i) t += hex[rd() % 16];
    return t;
}

// Writes a sibling file and renames it over the target, so a failed write leaves the earlier
// content in place.
bool WriteFileAtomically(const fs::path& p, const std::string& text) {
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << text)) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

}  // namespace

LocalPushService::KeptToken LocalPushService::ReadOrMakeToken(const fs::path& file) {
    bool big = false;
    std::string kept = ReadSmallFile(file, 256, big);
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.pop_back();
    // The length test also turns away the empty string that a missing or oversized file gives.
    bool valid = kept.size() >= 16 && std::all_of(kept.begin(), kept.end(),
                                                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (valid) return {kept, true};
    std::string made = NewToken();
    // The newline is trimmed again on the next read.
    bool written = WriteFileAtomically(file, made + "\n");
    // A token that could not be written still serves this run; TokenLocked logs the warning.
    return {made, written};
}

LocalPushService::LocalPushService(std::string folder, double pollSeconds)
    : folder_(std::move(folder)), pollSeconds_(std::clamp(pollSeconds, 0.01, 10.0)) {
    // A folder that cannot be made raises nothing here; ScanInbox then finds no files.
    std::error_code ec;
    fs::create_directories(fs::path(folder_) / "inbox", ec);
    // The token is made as the service starts, its file read or written on a
    // worker; the first to need it takes it (and reports a file that could not be written).
#ifdef __EMSCRIPTEN__
    constexpr auto kTokenAhead = std::launch::deferred;
#else
    constexpr auto kTokenAhead = std::launch::async;
#endif
    // The lambda has its own copy of the path and calls a static function, so the worker touches
    // no member. When deferred, it runs inside the first get().
    tokenAhead_ = std::async(kTokenAhead, [file = fs::path(folder_) / "token"] { return ReadOrMakeToken(file); });
    bool big = false;
    std::string topics = ReadSmallFile(fs::path(folder_) / "topics.json", kLargestMessage, big);
    // A missing or oversized file gives empty text, which parses to a discarded value instead of
    // throwing, so the set starts empty.
    nlohmann::json j = nlohmann::json::parse(topics, nullptr, false);
    // Entries must pass the same test as new subscriptions: of ["news", 5, "a b"] only "news" is
    // kept.
    if (j.is_array())
        for (auto& t : j)
            if (t.is_string() && IsValidTopic(t.get<std::string>())) topics_.insert(t.get<std::string>());
}

// Waits for a pass under way to finish, because the thread uses the members. Call-backs still
// queued after it are dropped uncalled.
LocalPushService::~LocalPushService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // A subscription whose turn did not come is still kept for the next run.
    KeepTopics();
}

std::string LocalPushService::inboxFolder() const { return (fs::path(folder_) / "inbox").string(); }

// Returns a copy, so the caller can walk it without the lock.
std::set<std::string> LocalPushService::topics() const {
    std::lock_guard lock(mutex_);
    return topics_;
}

// Spelled-out ranges keep the answer independent of the locale. A slash is refused: "news" is
// valid, "/topics/news" is not.
bool LocalPushService::IsValidTopic(const std::string& topic) {
    if (topic.empty() || topic.size() > 900) return false;
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~' || c == '%';
    });
}

#ifdef __EMSCRIPTEN__
// A page has no threads: the game's frames run the passes (AdvanceFrame).
void LocalPushService::EnsureThread() { started_ = true; }

// Adds up frame time until a poll interval is reached: at 0.2 seconds and 0.016 a frame, the 13th
// frame (0.208) runs the pass. Queued call-backs do not wait for that.
void LocalPushService::AdvanceFrame(double unscaledDt) {
    if (!started_) return;
    sincePass_ += unscaledDt;
    bool waiting;
    {
        std::lock_guard lock(mutex_);
        waiting = !pendingTasks_.empty();
    }
    if (!waiting && sincePass_ < pollSeconds_) return;
    sincePass_ = 0;
    Pass();
}
#else
// Callers hold mutex_, which keeps two of them from starting a thread each. The new thread blocks
// in Run until the caller releases it.
void LocalPushService::EnsureThread() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}
#endif

// Message and token handlers draw ids from one counter, so an id is never shared between the two
// maps.
int LocalPushService::AddMessageReceived(MessageHandler h) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    messageHandlers_[id] = std::move(h);
    EnsureThread();
    return id;
}

// Holding dispatch_ throughout keeps DeliverToken from handing out the token at the same moment,
// and makes a removal wait for the call below.
int LocalPushService::AddTokenReceived(TokenHandler h) {
    std::lock_guard dispatch(dispatch_);
    std::string token;
    TokenHandler now;
    int id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // Copied rather than moved, because h may still be needed for the direct call.
        tokenHandlers_[id] = h;
        EnsureThread();
        // A token made at start-up is there at once: the first handler hears
        // it during this call, on the caller's thread; later ones never do.
        if (tokenOnInit_ && !tokenDelivered_) {
            token = TokenLocked();
            tokenDelivered_ = true;
            now = std::move(h);
        }
    }
    // Called after mutex_ is released, so the handler can subscribe to topics from here.
    if (now) now(token);
    return id;
}

// Taking dispatch_ waits out a delivery in progress, which works from a copied list that erasing
// alone would not change.
void LocalPushService::RemoveMessageReceived(int id) {
    std::lock_guard dispatch(dispatch_);
    std::lock_guard lock(mutex_);
    messageHandlers_.erase(id);
}

void LocalPushService::RemoveTokenReceived(int id) {
    std::lock_guard dispatch(dispatch_);
    std::lock_guard lock(mutex_);
    tokenHandlers_.erase(id);
}

// Only AddTokenReceived reads this flag, so it has to be set before the first token handler is
// added.
void LocalPushService::SetTokenRegistrationOnInitEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    tokenOnInit_ = enabled;
}

// Needs mutex_ held. The first call waits for the future and empties it with get(); later calls
// return token_.
std::string LocalPushService::TokenLocked() {
    if (!token_.empty()) return token_;
    fs::path file = fs::path(folder_) / "token";
    KeptToken t = tokenAhead_.valid() ? tokenAhead_.get() : ReadOrMakeToken(file);
    token_ = t.token;
    if (!t.kept) engine::log::Warning("push: cannot keep the registration token in {}", file.string());
    return token_;
}

// Adds a valid topic to the set at once, but leaves the file and done to the next pass. An invalid
// name changes no topics and reports its failure through the same queue.
void LocalPushService::SubscribeAsync(const std::string& topic, std::function<void(Task)> done) {
    Task task;
    bool keep = false;
    if (!IsValidTopic(topic)) {
        task.status = TaskStatus::Faulted;
        task.failures.push_back({true, ErrorCode::InvalidTopicName, "Invalid topic name \"" + topic + "\"", {}});
    } else {
        std::lock_guard lock(mutex_);
        topics_.insert(topic);
        topicsChanged_ = keep = true;
        // Lets DeliverToken hand out a token that no handler got while being added.
        tokenWanted_ = true;
        EnsureThread();
        wake_.notify_all();
    }
    // The subscription is done on the service's thread, like every call-back,
    // and the topics file is written there too.
    std::lock_guard lock(mutex_);
    EnsureThread();
    pendingTasks_.push_back([this, done = std::move(done), task, keep]() mutable {
        if (keep && !KeepTopics()) {
            task.status = TaskStatus::Faulted;
            task.failures.push_back({true, ErrorCode::Unknown, "cannot keep the topics in " + folder_, {}});
        }
        if (done) done(task);
    });
    wake_.notify_all();
}

// Must be called without mutex_. It copies the topics under the lock and writes outside it, so a
// slow disk does not hold up callers; subscriptions queued together share one write and its
// result.
bool LocalPushService::KeepTopics() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Written already with every topic so far (an earlier subscription's turn).
        if (!topicsChanged_) return topicsKept_;
        // Cleared before the write, so a topic added meanwhile sets it again and gets a write of
        // its own.
        topicsChanged_ = false;
        nlohmann::json list = nlohmann::json::array();
        for (auto& t : topics_) list.push_back(t);
        text = list.dump();
    }
    bool kept = WriteFileAtomically(fs::path(folder_) / "topics.json", text);
    std::lock_guard lock(mutex_);
    topicsKept_ = kept;
    return kept;
}

void LocalPushService::RequestPermissionAsync(std::function<void(Task)> done) {
    // A desktop shows notifications without asking.
    std::lock_guard lock(mutex_);
    EnsureThread();
    // A default Task is Completed with no failures.
    pendingTasks_.push_back([done = std::move(done)] {
        if (done) done(Task{});
    });
    wake_.notify_all();
}

// The lock is held from the test of stop_ until the wait begins, so the destructor's wake-up
// cannot fall between them. It is released around Pass, which locks for itself.
void LocalPushService::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        lock.unlock();
        Pass();
        lock.lock();
        if (stop_) break;
        // Work queued during the pass skips the wait; a spurious wake-up merely brings the next
        // pass forward.
        if (pendingTasks_.empty()) wake_.wait_for(lock, std::chrono::duration<double>(pollSeconds_));
    }
}

// Swapping the queue out lets a call-back queue more work, which runs on the next pass. The token
// goes out before the inbox is read, so its handlers hear it ahead of that pass's messages.
void LocalPushService::Pass() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(pendingTasks_);
    }
    for (auto& t : tasks) t();
    DeliverToken();
    ScanInbox();
}

void LocalPushService::DeliverToken() {
    std::string token;
    std::vector<TokenHandler> handlers;
    std::lock_guard dispatch(dispatch_);
    {
        std::lock_guard lock(mutex_);
        // With no handler yet, the token stays undelivered and a later pass tries again.
        if (tokenDelivered_ || !tokenWanted_ || tokenHandlers_.empty()) return;
        token = TokenLocked();
        tokenDelivered_ = true;
        for (auto& [id, h] : tokenHandlers_) handlers.push_back(h);
    }
    for (auto& h : handlers)
        if (h) h(token);
}

// Absent or null fields stay empty, while one of the wrong type refuses the whole message with
// error set. The address is stored in to before the later fields are checked, so it can be set
// even on refusal.
std::optional<Message> LocalPushService::ParseMessage(const std::string& text, std::string* to, std::string& error) {
    // Data pairs keep the order they were sent in.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto str = [&](const nlohmann::ordered_json& o, const char* key, std::string& out) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return true;
        if (!it->is_string()) {
            error = std::string("\"") + key + "\" is not a text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    Message m;
    std::string target;
    if (!str(j, "from", m.from) || !str(j, "link", m.link) || !str(j, "to", target)) return std::nullopt;
    if (to) *to = target;
    if (auto it = j.find("notification"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) {
            error = "\"notification\" is not an object";
            return std::nullopt;
        }
        Notification n;
        if (!str(*it, "title", n.title) || !str(*it, "body", n.body)) return std::nullopt;
        if (auto a = it->find("android"); a != it->end() && !a->is_null()) {
            if (!a->is_object()) {
                error = "\"android\" is not an object";
                return std::nullopt;
            }
            std::string channel;
            if (!str(*a, "channel_id", channel)) return std::nullopt;
            // Set even without a channel_id: an empty text still shows that Android parameters
            // were present.
            n.androidChannelId = channel;
        }
        m.notification = n;
    }
    if (auto it = j.find("data"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) {
            error = "\"data\" is not an object";
            return std::nullopt;
        }
        for (auto& [k, v] : it->items()) {
            // Numbers are not converted: {"n": "5"} passes, {"n": 5} refuses the message.
            if (!v.is_string()) {
                error = "data \"" + k + "\" is not a text";
                return std::nullopt;
            }
            m.data.emplace_back(k, v.get<std::string>());
        }
    }
    return m;
}

// Lists the files before handling them, so removals do not disturb the directory walk. Other
// extensions are left alone.
void LocalPushService::ScanInbox() {
    fs::path inbox = fs::path(folder_) / "inbox";
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(inbox, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Oldest name first: senders name files so that they sort in sending order.
    std::sort(files.begin(), files.end());
    // Names sort as text, so "10.json" comes before "9.json" unless numbers are padded.
    for (const fs::path& file : files) {
        bool tooLarge = false;
        std::string text = ReadSmallFile(file, kLargestMessage, tooLarge);
        std::string error, to;
        std::optional<Message> m;
        if (tooLarge)
            error = "larger than " + std::to_string(kLargestMessage) + " bytes";
        else
            m = ParseMessage(text, &to, error);
        // Removed before it is judged, so a malformed message or one for another device is not
        // read again on the next pass.
        fs::remove(file, ec);
        if (!m) {
            engine::log::Warning("push: message {} dropped: {}", file.filename().string(), error);
            continue;
        }
        bool forUs;
        {
            std::lock_guard lock(mutex_);
            // No address means this device. The prefix is 8 characters long, so "/topics/news"
            // looks up "news".
            forUs = to.empty() || to == TokenLocked() || (to.rfind("/topics/", 0) == 0 && topics_.count(to.substr(8)));
        }
        if (!forUs) continue;
        Deliver(*m);
    }
}

// Copies the handlers so that mutex_ is free while they run, in the order they were added. With no
// handler the message is lost, its file being gone already.
void LocalPushService::Deliver(const Message& m) {
    std::lock_guard dispatch(dispatch_);
    std::vector<MessageHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, h] : messageHandlers_) handlers.push_back(h);
    }
    for (auto& h : handlers)
        if (h) h(m);
}

namespace {
std::unique_ptr<Service>& slot() {
    static std::unique_ptr<Service> service;
    return service;
}
}  // namespace

Service* Get() { return slot().get(); }
// Destroys the service installed before, so pointers got earlier from Get must no longer be used.
void Install(std::unique_ptr<Service> service) { slot() = std::move(service); }

}  // namespace messaging
