// Every query is sent asynchronously and awaited with poll() against its deadline; a broken connection takes
// the idle ones with it, since the server most likely went away, while a refused statement leaves it clean.
#include "server/PgPool.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>

namespace Server {

namespace {

using SteadyClock = std::chrono::steady_clock;

/// Waits until the socket is ready for reading or writing; false once the deadline passed.
bool WaitFor(int socket, bool write, SteadyClock::time_point deadline) {
    // A call interrupted by a signal comes back here with the time left worked out anew, so
    // repeated signals cannot stretch the deadline.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        // The cast drops fractions, so with under 1 ms left the wait already counts as expired.
        if (left <= 0) return false;
        pollfd descriptor{socket, static_cast<short>(write ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left));
        // poll() also reports a hung-up or failed socket as ready. True therefore means only that
        // libpq should try again; its next call brings out the error.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// A null connection is what PQconnectStart returns when it cannot allocate, hence the fixed text.
// libpq ends its messages with a newline, trimmed here so that the text fits into an exception.
std::string Message(PGconn* connection) {
    std::string text = connection ? PQerrorMessage(connection) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Owns the libpq handle: destroying it closes the socket, so dropping the unique_ptr is all it
// takes to discard a connection.
struct PgPool::Connection final {
    PGconn* pg = nullptr;
    ~Connection() {
        if (pg) PQfinish(pg);
    }
};

// Takes ownership of the result, which the destructor clears; null makes an empty answer.
PgPool::Result::Result(pg_result* result) : _result(result) {}
PgPool::Result::~Result() {
    if (_result) PQclear(_result);
}
// The source must be nulled, or both destructors would clear the same result.
PgPool::Result::Result(Result&& other) noexcept : _result(other._result) {
    other._result = nullptr;
}
PgPool::Result& PgPool::Result::operator=(Result&& other) noexcept {
    if (this != &other) {
        if (_result) PQclear(_result);
        _result = other._result;
        other._result = nullptr;
    }
    return *this;
}
int PgPool::Result::Rows() const {
    return _result ? PQntuples(_result) : 0;
}
// A NULL and a position past the last row or column both come back as nothing. The range checks go
// first, so PQgetisnull is asked only about cells within those bounds.
std::optional<std::string> PgPool::Result::Value(int row, int column) const {
    if (!_result || row >= PQntuples(_result) || column >= PQnfields(_result) ||
        PQgetisnull(_result, row, column))
        return std::nullopt;
    return std::string(PQgetvalue(_result, row, column),
                       static_cast<std::size_t>(PQgetlength(_result, row, column)));
}
// NULL or a missing cell gives 0, as does text without a leading number; "42" gives 42.
std::int64_t PgPool::Result::Integer(int row, int column) const {
    const auto value = Value(row, column);
    return value ? std::strtoll(value->c_str(), nullptr, 10) : 0;
}
// PQcmdTuples gives "" for commands that carry no count, such as CREATE TABLE; these yield 0.
std::int64_t PgPool::Result::Affected() const {
    const char* count = _result ? PQcmdTuples(_result) : "";
    return *count ? std::strtoll(count, nullptr, 10) : 0;
}

PgPool::PgPool(std::string conninfo, std::chrono::milliseconds timeout)
    : _conninfo(std::move(conninfo)), _timeout(timeout) {}

// Defined here because destroying _idle needs the complete Connection type, which the header only
// declares.
PgPool::~PgPool() = default;

// Hands out the idle connection returned last, or opens a new one. The lock covers only the look
// at _idle, so a slow connect does not hold up other threads.
std::unique_ptr<PgPool::Connection> PgPool::Take() {
    {
        std::lock_guard guard(_mutex);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    auto connection = std::make_unique<Connection>();
    connection->pg = PQconnectStart(_conninfo.c_str());
    if (!connection->pg || PQstatus(connection->pg) == CONNECTION_BAD)
        throw StoreError("PostgreSQL: cannot connect: " + Message(connection->pg));
    const auto deadline = SteadyClock::now() + _timeout;
    // libpq asks callers to begin as though PQconnectPoll had just returned PGRES_POLLING_WRITING,
    // so the first wait is for a writable socket.
    for (PostgresPollingStatusType status = PGRES_POLLING_WRITING;;) {
        if (status == PGRES_POLLING_OK) break;
        if (status == PGRES_POLLING_FAILED)
            throw StoreError("PostgreSQL: cannot connect: " + Message(connection->pg));
        // The socket is fetched on each pass because libpq may switch to another one while
        // connecting.
        if (!WaitFor(PQsocket(connection->pg), status == PGRES_POLLING_WRITING, deadline))
            throw StoreError("PostgreSQL: connecting timed out");
        status = PQconnectPoll(connection->pg);
    }
    // Notices ("already exists, skipping") are no news to the log.
    PQsetNoticeProcessor(
        connection->pg, [](void*, const char*) {}, nullptr);
    // Without non-blocking mode, sending a large query could block inside libpq, beyond the reach
    // of the deadline in Run.
    if (PQsetnonblocking(connection->pg, 1) != 0) throw StoreError("PostgreSQL: " + Message(connection->pg));
    return connection;
}

void PgPool::Give(std::unique_ptr<Connection> connection) {
    std::lock_guard guard(_mutex);
    _idle.push_back(std::move(connection));
}

void PgPool::Failed(std::unique_ptr<Connection> connection, bool broken) {
    // A refused statement leaves its connection clean. A broken one most likely means the server
    // went away, and the idle ones share its fate: dropped too, so that only calls in flight fail.
    if (!broken) return Give(std::move(connection));
    // Connections in use by other threads are not in _idle and stay untouched. The broken one
    // closes when the parameter is destroyed.
    std::lock_guard guard(_mutex);
    _idle.clear();
}

PgPool::Result PgPool::Run(Connection& connection, const std::string& sql,
                           const std::vector<std::optional<std::string>>& parameters, bool script,
                           std::string* sqlstate, bool& broken) {
    PGconn* pg = connection.pg;
    // Stays true through every throw until the answer has been read to its end, so a connection
    // left halfway through a query is not pooled again.
    broken = true;
    const auto deadline = SteadyClock::now() + _timeout;
    std::vector<const char*> values;
    values.reserve(parameters.size());
    // These pointers refer to the caller's strings, which must outlive the send; a null pointer is
    // how libpq takes NULL.
    for (const auto& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    // Only PQsendQuery accepts several statements in one string; PQsendQueryParams takes one.
    const int sent = script ? PQsendQuery(pg, sql.c_str())
                            : PQsendQueryParams(pg, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
    if (!sent) throw StoreError("PostgreSQL: " + Message(pg));
    // PQflush returns 1 while data is still queued, 0 when all is sent and -1 on failure.
    for (int flushed; (flushed = PQflush(pg)) != 0;) {
        if (flushed < 0) throw StoreError("PostgreSQL: " + Message(pg));
        if (!WaitFor(PQsocket(pg), true, deadline)) throw StoreError("PostgreSQL: the call timed out");
    }
    Result last;
    std::string failure, failureState;
    for (;;) {
        // PQgetResult would block while PQisBusy is true, so input is read under the deadline
        // first.
        while (PQisBusy(pg)) {
            if (!WaitFor(PQsocket(pg), false, deadline)) throw StoreError("PostgreSQL: the call timed out");
            if (!PQconsumeInput(pg)) throw StoreError("PostgreSQL: " + Message(pg));
        }
        PGresult* result = PQgetResult(pg);
        // Null marks the end of the answer. Reading up to it is required before the connection can
        // take another query.
        if (result == nullptr) break;
        const ExecStatusType status = PQresultStatus(result);
        // Keeps the first error only, copied out before the result that holds it is cleared.
        if (status == PGRES_FATAL_ERROR && failure.empty()) {
            failure = PQresultErrorMessage(result);
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            failureState = state ? state : "";
        }
        // Assigning clears the previous result, so a script keeps only its last one.
        last = Result(result);
    }
    // Must come before broken is cleared: a lost connection can also show up as a failed result
    // and would otherwise pass for a refused statement.
    if (PQstatus(pg) == CONNECTION_BAD) throw StoreError("PostgreSQL: the connection was lost");
    broken = false;
    if (!failure.empty()) {
        while (!failure.empty() && failure.back() == '\n') failure.pop_back();
        // Written only on refusal; after a success the caller's string keeps its old content.
        if (sqlstate) {
            *sqlstate = failureState;
            return Result();
        }
        throw StoreError("PostgreSQL: " + failure);
    }
    return last;
}

PgPool::Result PgPool::Exec(const std::string& sql, const std::vector<std::optional<std::string>>& parameters,
                            std::string* sqlstate) {
    auto connection = Take();
    bool broken = true;
    try {
        // With sqlstate given, a refusal returns normally, so the connection goes back through
        // Give.
        Result result = Run(*connection, sql, parameters, false, sqlstate, broken);
        Give(std::move(connection));
        return result;
    } catch (const StoreError&) {
        Failed(std::move(connection), broken);
        throw;
    }
}

void PgPool::Script(const std::string& sql) {
    auto connection = Take();
    bool broken = true;
    try {
        Run(*connection, sql, {}, true, nullptr, broken);
        Give(std::move(connection));
    } catch (const StoreError&) {
        Failed(std::move(connection), broken);
        throw;
    }
}

}  // namespace Server
