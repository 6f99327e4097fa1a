// A pool of Redis connections (hiredis) in which every call has a deadline: connecting and each
// read and write of the socket time out, so a Redis that stops answering costs a request thread
// at most the timeout. The calls of all threads waiting at one moment go out together, as one
// pipeline on one connection (at most two in use at once), so that Redis reads, parses and
// answers many requests' commands in one turn rather than one turn each; a call waits at most for
// the pipeline ahead of it. A connection that failed is dropped with every idle one; the next call
// connects again, which is how the pool recovers when Redis comes back. Each new connection learns
// the server's run id; the first connection to a server the pool has not seen before (a restarted
// Redis is a new one) runs the greeting before any other command goes out on it. Scripts go out by
// their SHA-1 (EVALSHA), whole only to a Redis that does not know them yet.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/StoreError.h"

struct redisContext;

namespace Server {

class RedisPool final {
public:
    struct Reply final {
        enum class Type { STRING, INTEGER, NIL, ARRAY, STATUS, ERROR };
        Type type = Type::NIL;
        std::string text;
        std::int64_t integer = 0;
        std::vector<Reply> elements;
    };
    using Command = std::vector<std::string>;

    /// A Lua script, made once (a constant of the program). Its command carries the script's SHA-1
    /// rather than its text, so Redis neither reads nor hashes the text on every call; a Redis
    /// that does not know it (new, restarted, flushed) answers NOSCRIPT and the pool sends that
    /// command again with the text. Such a command then runs after the rest of its pipeline: a
    /// pipeline must not rely on the order of a script and the commands after it.
    class Script final {
    public:
        explicit Script(std::string text);
        /// EVALSHA with the number of keys, then the keys and the arguments.
        Command Eval(std::vector<std::string> keysThenArguments, int keys) const;
        const std::string& Sha() const { return _sha; }

    private:
        std::string _text;
        std::string _sha;
    };

    /// address: "host:port"; password: empty for none.
    RedisPool(const std::string& address, std::string password, std::chrono::milliseconds timeout);
    ~RedisPool();
    RedisPool(const RedisPool&) = delete;
    RedisPool& operator=(const RedisPool&) = delete;

    /// Sends the commands in one pipeline (with other threads' calls of the moment, before or after
    /// them) and returns their replies in order. Throws StoreError when Redis cannot be reached or
    /// times out; an error reply is returned as one.
    std::vector<Reply> Pipeline(const std::vector<Command>& commands);
    /// One command; an error reply throws too.
    Reply Call(const Command& command);

    /// Runs a pipeline on the connection being greeted, and nowhere else.
    using Run = std::function<std::vector<Reply>(const std::vector<Command>&)>;
    /// Called with the run id of each Redis server the pool meets first (and again whenever it
    /// throws); a greeting that throws fails the call that connected. Set before the pool is shared.
    using Greeting = std::function<void(const std::string& runId, const Run& run)>;
    void SetGreeting(Greeting greeting);
    /// The run_id line's value in the text of INFO server; "" when it has none.
    static std::string RunIdOf(const std::string& info);

    struct Connection;

private:
    /// One thread's call waiting to be sent.
    struct PendingCall final {
        const std::vector<Command>* commands = nullptr;
        std::vector<Reply> replies;
        std::exception_ptr failure;
        bool done = false;
        std::condition_variable wake;
    };
    static constexpr int MAX_SENDING = 2;

    std::unique_ptr<Connection> Take();
    /// The batch's commands in one pipeline; each call gets its replies or the failure.
    void Send(const std::vector<PendingCall*>& batch);

    std::string _host;
    int _port = 6379;
    std::string _password;
    std::chrono::milliseconds _timeout;
    std::mutex _mutex;
    std::vector<std::unique_ptr<Connection>> _idle;
    Greeting _greeting;
    std::string _greetedRunId;
    std::mutex _callMutex;
    std::vector<PendingCall*> _waiting;
    int _sending = 0;
};

}  // namespace Server
