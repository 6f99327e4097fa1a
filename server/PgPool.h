// A pool of PostgreSQL connections (libpq) in which every call has a deadline: the query is
// sent and its answer awaited with poll(), so a server that stops answering costs a request
// thread at most the timeout, never a hang. A connection that failed or timed out is dropped;
// the next call opens a new one, which is how the pool recovers when the server comes back.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/StoreError.h"

struct pg_conn;
struct pg_result;

namespace Server {

class PgPool final {
public:
    /// One answer: rows of text values (NULL as nothing).
    class Result final {
    public:
        Result() = default;
        explicit Result(pg_result* result);
        ~Result();
        Result(Result&& other) noexcept;
        Result& operator=(Result&& other) noexcept;

        int Rows() const;
        std::optional<std::string> Value(int row, int column) const;
        std::string Text(int row, int column) const { return Value(row, column).value_or(""); }
        std::int64_t Integer(int row, int column) const;
        /// Rows changed by an INSERT, UPDATE or DELETE.
        std::int64_t Affected() const;

    private:
        pg_result* _result = nullptr;
    };

    /// conninfo: a libpq connection string ("host=... port=... dbname=... user=..."); timeout
    /// bounds each call, connecting included.
    PgPool(std::string conninfo, std::chrono::milliseconds timeout);
    ~PgPool();
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    /// Runs one statement with text parameters ($1, $2, ...; nothing is NULL). Throws StoreError
    /// when the server cannot be reached, times out or refuses the statement; with sqlstate given,
    /// a refused statement instead fills it and returns an empty result.
    Result Exec(const std::string& sql, const std::vector<std::optional<std::string>>& parameters = {},
                std::string* sqlstate = nullptr);
    /// Runs several statements without parameters in one round trip (schema set-up).
    void Script(const std::string& sql);

    struct Connection;

private:
    std::unique_ptr<Connection> Take();
    void Give(std::unique_ptr<Connection> connection);
    void Failed(std::unique_ptr<Connection> connection, bool broken);
    Result Run(Connection& connection, const std::string& sql,
               const std::vector<std::optional<std::string>>& parameters, bool script, std::string* sqlstate,
               bool& broken);

    std::string _conninfo;
    std::chrono::milliseconds _timeout;
    std::mutex _mutex;
    std::vector<std::unique_ptr<Connection>> _idle;
};

}  // namespace Server
