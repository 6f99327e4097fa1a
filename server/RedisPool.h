// A pool of Redis connections (hiredis) in which every call has a deadline: connecting and each
// read and write of the socket time out, so a Redis that stops answering costs a request thread
// at most the timeout. Commands go out as one pipeline per call. A connection that failed is
// dropped with every idle one; the next call connects again, which is how the pool recovers when
// Redis comes back.
#pragma once

#include <chrono>
#include <cstdint>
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

    /// address: "host:port"; password: empty for none.
    RedisPool(const std::string& address, std::string password, std::chrono::milliseconds timeout);
    ~RedisPool();
    RedisPool(const RedisPool&) = delete;
    RedisPool& operator=(const RedisPool&) = delete;

    /// Sends the commands in one pipeline and returns their replies in order. Throws StoreError
    /// when Redis cannot be reached or times out; an error reply is returned as one.
    std::vector<Reply> Pipeline(const std::vector<Command>& commands);
    /// One command; an error reply throws too.
    Reply Call(const Command& command);

    struct Connection;

private:
    std::unique_ptr<Connection> Take();

    std::string _host;
    int _port = 6379;
    std::string _password;
    std::chrono::milliseconds _timeout;
    std::mutex _mutex;
    std::vector<std::unique_ptr<Connection>> _idle;
};

}  // namespace Server
