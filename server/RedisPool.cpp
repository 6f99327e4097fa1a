// The calls waiting at one moment go out as one pipeline on one connection, and their replies are
// converted before the connection is given back; a failure fails every call of that pipeline and
// drops the idle connections too, since they most likely went down with it.
#include "server/RedisPool.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <unordered_map>

#include "platform/net/Crypto.h"

namespace Server {

namespace {

/// Every script's text by its SHA-1, for a Redis that answers NOSCRIPT.
struct ScriptTexts final {
    std::mutex mutex;
    // Filled by each Script's constructor and read by RunOn, which may happen on different
    // threads, so both hold the mutex.
    std::unordered_map<std::string, std::string> bySha;
};

ScriptTexts& Scripts() {
    // Made on first use: Script constants in other source files register themselves during static
    // initialization, whose order across files is not fixed, so a plain global might not exist
    // yet.
    static ScriptTexts scripts;
    return scripts;
}

// Splits milliseconds into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and
// 500000 us.
timeval ToTimeval(std::chrono::milliseconds timeout) {
    return timeval{static_cast<time_t>(timeout.count() / 1000),
                   static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
}

RedisPool::Reply Convert(const redisReply* reply);

/// The commands on one connection, in one pipeline; throws StoreError when the connection fails.
std::vector<RedisPool::Reply> RunOn(redisContext* context,
                                    const std::vector<const RedisPool::Command*>& commands) {
    std::vector<const char*> arguments;
    std::vector<std::size_t> lengths;
    for (const RedisPool::Command* command : commands) {
        arguments.clear();
        lengths.clear();
        // The lengths go along with the pointers, so a part may hold spaces or zero bytes. hiredis
        // formats the command into its own output buffer here, which is why both vectors can be
        // reused for the next command.
        for (const std::string& part : *command) {
            arguments.push_back(part.data());
            lengths.push_back(part.size());
        }
        redisAppendCommandArgv(context, static_cast<int>(arguments.size()), arguments.data(), lengths.data());
    }
    std::vector<RedisPool::Reply> replies;
    replies.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // The first call also writes out the buffered commands. Redis answers in the order of
        // sending, so replies[i] belongs to commands[i].
        if (redisGetReply(context, &raw) != REDIS_OK || raw == nullptr)
            throw StoreError(std::string("Redis: ") + (context->errstr[0] ? context->errstr : "no reply"));
        replies.push_back(Convert(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    // Scripts this Redis does not know yet did not run: again with their text (Redis keeps it).
    std::vector<std::size_t> unknown;
    std::vector<RedisPool::Command> again;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const RedisPool::Reply& reply = replies[i];
        const RedisPool::Command& command = *commands[i];
        // The size is checked before command[0] and command[1] are read. A command resent as EVAL
        // no longer matches, so the call of RunOn below cannot repeat itself again.
        if (reply.type != RedisPool::Reply::Type::ERROR || reply.text.rfind("NOSCRIPT", 0) != 0 ||
            command.size() < 2 || command[0] != "EVALSHA")
            continue;
        ScriptTexts& scripts = Scripts();
        std::lock_guard guard(scripts.mutex);
        const auto found = scripts.bySha.find(command[1]);
        // With no text for this SHA-1, the NOSCRIPT error stays in place as the caller's reply.
        if (found == scripts.bySha.end()) continue;
        RedisPool::Command whole = command;
        whole[0] = "EVAL";
        whole[1] = found->second;
        again.push_back(std::move(whole));
        unknown.push_back(i);
    }
    if (!again.empty()) {
        // The pointers are taken only once again has stopped growing, since growth would move its
        // elements. With three commands of which the second was unknown, unknown is {1} and
        // retried[0] replaces replies[1].
        std::vector<const RedisPool::Command*> pointers;
        for (const RedisPool::Command& command : again) pointers.push_back(&command);
        std::vector<RedisPool::Reply> retried = RunOn(context, pointers);
        for (std::size_t j = 0; j < unknown.size(); ++j) replies[unknown[j]] = std::move(retried[j]);
    }
    return replies;
}

std::vector<RedisPool::Reply> RunOn(redisContext* context, const std::vector<RedisPool::Command>& commands) {
    std::vector<const RedisPool::Command*> pointers;
    pointers.reserve(commands.size());
    for (const RedisPool::Command& command : commands) pointers.push_back(&command);
    return RunOn(context, pointers);
}

// Copies a reply and, by recursion, its nested arrays, so that nothing points into hiredis memory
// once RunOn frees the original.
RedisPool::Reply Convert(const redisReply* reply) {
    RedisPool::Reply out;
    switch (reply->type) {
        case REDIS_REPLY_STRING:
            out.type = RedisPool::Reply::Type::STRING;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_STATUS:
            out.type = RedisPool::Reply::Type::STATUS;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisPool::Reply::Type::ERROR;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.type = RedisPool::Reply::Type::INTEGER;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisPool::Reply::Type::ARRAY;
            for (std::size_t i = 0; i < reply->elements; ++i)
                out.elements.push_back(Convert(reply->element[i]));
            break;
        // A nil reply ends here and keeps the NIL type that Reply starts with, as does any type
        // not listed above.
        default:
            break;
    }
    return out;
}

}  // namespace

// Owns the hiredis context. A failed connect can still return a context carrying the error text,
// and that one is freed here too.
struct RedisPool::Connection final {
    redisContext* context = nullptr;
    ~Connection() {
        if (context) redisFree(context);
    }
};

// Only parses the address; connecting waits for Take. The last colon splits it, so "cache:6380"
// gives host "cache" and port 6380, while "cache" alone keeps the default port.
RedisPool::RedisPool(const std::string& address, std::string password, std::chrono::milliseconds timeout)
    : _password(std::move(password)), _timeout(timeout) {
    const auto colon = address.rfind(':');
    _host = address.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = address.substr(colon + 1);
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), _port);
        // The number must use up the whole text after the colon: "63x" and an empty port are
        // refused.
        if (ec != std::errc() || end != port.data() + port.size() || _port < 1 || _port > 65535)
            throw StoreError("Redis: the address must be host:port, not " + address);
    }
    if (_host.empty()) throw StoreError("Redis: the address must be host:port, not " + address);
}

// Defined here because destroying the idle connections needs the complete Connection type, which
// the header only declares.
RedisPool::~RedisPool() = default;

// The hash reads _text, not the moved-from parameter; this relies on _text being declared before
// _sha in the class.
RedisPool::Script::Script(std::string text)
    : _text(std::move(text)), _sha(Platform::Net::Crypto::Sha1Hex(_text)) {
    ScriptTexts& scripts = Scripts();
    std::lock_guard guard(scripts.mutex);
    scripts.bySha.emplace(_sha, _text);
}

// Eval({"k", "a"}, 1) gives EVALSHA, the hash, "1", "k", "a": Redis takes the first keys parts as
// KEYS and the rest as ARGV.
RedisPool::Command RedisPool::Script::Eval(std::vector<std::string> keysThenArguments, int keys) const {
    Command command;
    command.reserve(keysThenArguments.size() + 3);
    command.push_back("EVALSHA");
    command.push_back(_sha);
    command.push_back(std::to_string(keys));
    for (std::string& part : keysThenArguments) command.push_back(std::move(part));
    return command;
}

// Hands out an idle connection as it is, or opens one: connect, set timeouts, authenticate, then
// greet. The mutex is not held during network work, and a throw at any step frees the new
// connection.
std::unique_ptr<RedisPool::Connection> RedisPool::Take() {
    {
        std::lock_guard guard(_mutex);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    auto connection = std::make_unique<Connection>();
    connection->context = redisConnectWithTimeout(_host.c_str(), _port, ToTimeval(_timeout));
    if (!connection->context || connection->context->err) {
        throw StoreError("Redis: cannot connect to " + _host + ":" + std::to_string(_port) + ": " +
                         (connection->context ? connection->context->errstr : "out of memory"));
    }
    // The connect timeout covers connecting only; this one bounds the later reads and writes.
    if (redisSetTimeout(connection->context, ToTimeval(_timeout)) != REDIS_OK)
        throw StoreError("Redis: cannot set the timeout");
    if (!_password.empty()) {
        auto* reply = static_cast<redisReply*>(
            redisCommand(connection->context, "AUTH %b", _password.data(), _password.size()));
        const bool refused = !reply || reply->type == REDIS_REPLY_ERROR;
        if (reply) freeReplyObject(reply);
        if (refused) throw StoreError("Redis: the password was refused");
    }
    Greeting greeting;
    {
        // Copied so that the greeting, which talks to Redis, runs without the mutex.
        std::lock_guard guard(_mutex);
        greeting = _greeting;
    }
    if (!greeting) return connection;
    const std::vector<Reply> info = RunOn(connection->context, {{"INFO", "server"}});
    const std::string runId = RunIdOf(info.front().text);
    {
        std::lock_guard guard(_mutex);
        // An empty run id never counts as greeted, so the greeting runs again on every new
        // connection to such a server.
        if (!runId.empty() && runId == _greetedRunId) return connection;
    }
    redisContext* context = connection->context;
    // The greeting gets this very connection. Going through Pipeline would call Take again, which
    // would start another greeting before this one is recorded.
    greeting(runId, [context](const std::vector<Command>& commands) { return RunOn(context, commands); });
    std::lock_guard guard(_mutex);
    // Recorded only after the greeting returned, so one that throws is tried again on the next new
    // connection. Two connections opened at once can both greet, so a greeting must bear
    // repetition for one run id.
    _greetedRunId = runId;
    return connection;
}

// Queues the call, then either sends the whole queue or sleeps until another thread has sent it.
// The queue holds pointers to callers' stacks, which stay valid because no caller leaves before
// its call is done.
std::vector<RedisPool::Reply> RedisPool::Pipeline(const std::vector<Command>& commands) {
    PendingCall me;
    me.commands = &commands;
    std::unique_lock lock(_callMutex);
    _waiting.push_back(&me);
    while (!me.done) {
        // Whoever finds a connection free sends all that waits, its own call or not.
        if (_sending < MAX_SENDING && !_waiting.empty()) {
            ++_sending;
            std::vector<PendingCall*> batch;
            batch.swap(_waiting);
            // Unlocked while sending, so that new calls can queue up for the next pipeline.
            lock.unlock();
            Send(batch);
            lock.lock();
            --_sending;
            // Each waits on its own, so that a pipeline's end wakes only its callers and the one
            // that sends next.
            for (PendingCall* call : batch) {
                // Set and notified under _callMutex: once its thread sees done, the PendingCall
                // and its condition variable may be gone.
                call->done = true;
                if (call != &me) call->wake.notify_one();
            }
            if (!_waiting.empty()) _waiting.front()->wake.notify_one();
        } else {
            me.wake.wait(lock);
        }
    }
    if (me.failure) std::rethrow_exception(me.failure);
    return std::move(me.replies);
}

void RedisPool::Send(const std::vector<PendingCall*>& batch) {
    std::vector<const Command*> commands;
    for (const PendingCall* call : batch) {
        for (const Command& command : *call->commands) commands.push_back(&command);
    }
    std::vector<Reply> replies;
    try {
        auto connection = Take();
        try {
            // On a throw the connection is destroyed rather than pooled: replies still unread on
            // it would be taken for answers to the next pipeline.
            replies = RunOn(connection->context, commands);
        } catch (const StoreError&) {
            // Idle connections most likely went down with this one.
            std::lock_guard guard(_mutex);
            _idle.clear();
            throw;
        }
        std::lock_guard guard(_mutex);
        _idle.push_back(std::move(connection));
    } catch (...) {
        // Kept for Pipeline to rethrow in each caller's own thread. If it escaped here, the sender
        // would skip lowering _sending and the other callers would never be woken.
        for (PendingCall* call : batch) call->failure = std::current_exception();
        return;
    }
    // Cuts the replies up in the order the commands were joined: calls of 2 and 3 commands get
    // replies 0-1 and 2-4.
    std::size_t at = 0;
    for (PendingCall* call : batch) {
        const std::size_t count = call->commands->size();
        call->replies.assign(
            std::make_move_iterator(replies.begin() + static_cast<std::ptrdiff_t>(at)),
            std::make_move_iterator(replies.begin() + static_cast<std::ptrdiff_t>(at + count)));
        at += count;
    }
}

std::string RedisPool::RunIdOf(const std::string& info) {
    const auto at = info.find("run_id:");
    if (at == std::string::npos) return "";
    const auto end = info.find_first_of("\r\n", at);
    // 7 is the length of "run_id:". For "run_id:ab12\r\n", at is 0 and end is 11, which leaves the
    // 4 characters "ab12".
    return info.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

void RedisPool::SetGreeting(Greeting greeting) {
    std::lock_guard guard(_mutex);
    _greeting = std::move(greeting);
    // Forgotten so that the next new connection runs the new greeting even on a server already
    // met; connections already idle are not greeted.
    _greetedRunId.clear();
}

RedisPool::Reply RedisPool::Call(const Command& command) {
    // One command yields exactly one reply, so front() exists whenever Pipeline returns.
    Reply reply = std::move(Pipeline({command}).front());
    if (reply.type == Reply::Type::ERROR) throw StoreError("Redis: " + reply.text);
    return reply;
}

}  // namespace Server
