// Load benchmark of cubrik-server on either store deployment: fills N users with day records,
// starts one or more server processes on the stores (throw-away PostgreSQL and Redis when no
// address is given for the scale-out stores), then drives C keep-alive connections with the
// game's mix for S seconds: 90 % first-page reads of the four boards, then uploads, logins and
// name changes, every request signed and checked as the game's would be. Prints per endpoint the
// requests per second, p50 and p99 latency and how many took over 100 ms.
// The servers are the cubrik-server program with its shipped settings, each connection from a
// loopback address of its own as players come from addresses of their own; --tuned forks servers
// with settings for load instead (more handler threads, a long idle time-out, budgets that never
// bind), as the figures were first taken.
// Usage: cubrik_server_bench [--store sqlite|scale] [--users N] [--connections C] [--seconds S]
//          [--port P] [--data-dir DIR] [--servers K] [--rate R] [--mix game|uploads]
//          [--postgres CONNINFO] [--redis HOST:PORT] [--seed N] [--tuned]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"
#include "server/BackendServer.h"
#include "server/StoreSettings.h"
#include "tests/support/StoreServers.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using Platform::Net::Crypto;
using Platform::Net::RequestSignature;

// The server settings, the Authorization header of every request and the mac key of a login all
// come from this pair, so a change here reaches both ends at once.
constexpr const char* USER = "bench_user";
constexpr const char* PASSWORD = "bench_pass";
constexpr const char* RANK_KEYS[] = {"history_high_score", "history_sum_score", "today_high_score",
                                     "today_sum_score"};
// ENDPOINTS is the count, not an endpoint: it sizes the arrays in Samples and ends the loop in
// Report. A new endpoint goes before it.
enum Endpoint { READ, UPLOAD, LOGIN, RENAME, ENDPOINTS };
// Indexed by Endpoint, so the order here has to follow the enum.
constexpr const char* ENDPOINT_NAMES[] = {"GET /scores/rank", "POST /scores", "POST /tokens/device",
                                          "PATCH /users/{uid}"};

// The command line's values. main changes some before the load starts: it fills in the addresses
// of throw-away stores and lowers connections to the number of users.
struct Options final {
    std::string store = "sqlite";
    int users = 10000;
    int connections = 100;
    int seconds = 10;
    // 0 lets each server take a free port. Otherwise server k gets port + k, so --port 8000 with
    // three servers uses 8000, 8001 and 8002.
    int port = 0;
    // Empty means a folder under the system's temporary directory, which main deletes at the end.
    // A folder given here is kept.
    std::string dataDir;
    int servers = 1;
    // Requests per second offered by all connections together. 0 means each connection sends its
    // next request as soon as the last is answered.
    int rate = 0;
    std::string mix = "game";
    std::string postgres, redis;
    unsigned seed = 1;
    bool tuned = false;
};

// What one simulated player must remember between requests. Fill writes it, and Drive keeps the
// token and the scores in step with what it has sent.
struct BenchUser final {
    std::int64_t id = 0, uid = 0;
    std::string token, macKey, deviceId;
    /// The sums and today's best as last uploaded; each connection owns its users.
    std::int64_t todaySum = 0, historySum = 0, todayHigh = 0;
};

// Reads the options in pairs of name and value, --tuned alone taking no value. Returns false for
// an unknown name, a missing value or one out of range, and main then prints the usage.
bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--tuned") {
            options.tuned = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        // Worked out for text values too, where it goes unused. atoi gives 0 for a word, so the
        // options that need a number above 0 refuse it.
        const int number = std::atoi(value.c_str());
        if (name == "--store" && (value == "sqlite" || value == "scale"))
            options.store = value;
        else if (name == "--users" && number > 0)
            options.users = number;
        else if (name == "--connections" && number > 0)
            options.connections = number;
        else if (name == "--seconds" && number > 0)
            options.seconds = number;
        else if (name == "--port" && number >= 0 && number < 65536)
            options.port = number;
        else if (name == "--data-dir")
            options.dataDir = value;
        else if (name == "--servers" && number > 0)
            options.servers = number;
        else if (name == "--rate" && number >= 0)
            options.rate = number;
        else if (name == "--mix" && (value == "game" || value == "uploads"))
            options.mix = value;
        else if (name == "--postgres")
            options.postgres = value;
        else if (name == "--redis")
            options.redis = value;
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(number);
        else
            return false;
    }
    // Checked after the loop so that --store and --servers may come in either order. Several
    // servers are allowed only on the scale-out stores; SQLite runs with one.
    return options.store == "scale" || options.servers == 1;
}

/// One keep-alive HTTP/1.1 connection over a plain socket, so that a thousand of them stay cheap.
class Connection final {
public:
    /// from: the loopback address this connection comes from, as one player's own.
    Connection(int port, in_addr from) : _port(port), _from(from) {}
    ~Connection() { Close(); }

    /// The status (0 when the transport failed) and the body.
    int Send(const char* method, const std::string& target, std::string& body) {
        // The second attempt repeats the same target, and so the same timestamp, random string and
        // mac. A connection that cannot be opened ends the call at once, while a failed write or
        // read closes the socket and tries again. The caller's latency covers both attempts.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (_fd < 0 && !Open()) return 0;
            const std::string request = std::string(method) + " " + target +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + AUTHORIZATION +
                                        "\r\nContent-Length: 0\r\n\r\n";
            if (Write(request)) {
                const int status = Read(body);
                if (status > 0) return status;
            }
            Close();  // the server closed a kept-alive connection: once more on a new one
        }
        return 0;
    }

private:
    // Built once and only read afterwards, so the connections' threads share it without a lock.
    static inline const std::string AUTHORIZATION =
        "Basic " + Crypto::Base64Encode(std::string(USER) + ":" + PASSWORD);

    // Leaves _fd at -1 on failure, which is how Send knows that it has to open again. A failed
    // socket() needs no check of its own: bind then fails on the bad descriptor and Close accepts
    // -1.
    bool Open() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(_port));
        const int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A server that stays silent for 10 s makes recv fail, so Fill returns false and the
        // thread is not held for ever.
        timeval timeout{10, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // sin_port stays 0, so the system picks the local port and only the address is fixed. The
        // bind has to come before connect, which would otherwise choose the source address itself.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr = _from;
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        // Bytes left from a connection that broke halfway would otherwise be read as the start of
        // the next reply.
        _buffer.clear();
        return true;
    }
    void Close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    // send may take only part of the text, so the loop goes on from where it stopped. MSG_NOSIGNAL
    // turns a connection closed by the server into an error return instead of a SIGPIPE.
    bool Write(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t wrote = ::send(_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += static_cast<std::size_t>(wrote);
        }
        return true;
    }
    // Appends whatever has arrived, up to 16 KB. False means the peer closed, an error, or the
    // receive time-out; Read treats them alike.
    bool Fill() {
        char chunk[16384];
        const ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        _buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    // Takes exactly one reply off the buffer and returns its status, or 0 when the connection
    // fails first. The body's length comes from Content-Length alone: without that header the body
    // counts as empty, and chunked bodies are not understood.
    int Read(std::string& body) {
        std::size_t headEnd;
        while ((headEnd = _buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill()) return 0;
        }
        const std::string head = _buffer.substr(0, headEnd);
        // In "HTTP/1.1 200 OK" the status begins at offset 9, and atoi stops at the blank after
        // it.
        const int status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
        std::size_t length = 0;
        // Each step lands on the line break before a header, so the name begins at at + 2.
        // "Content-Length:" is 15 characters long, which puts its value at at + 17; atol skips the
        // blank in front.
        for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
            if (strncasecmp(head.c_str() + at + 2, "Content-Length:", 15) == 0)
                length = static_cast<std::size_t>(std::atol(head.c_str() + at + 17));
        }
        const bool closes = head.find("Connection: close") != std::string::npos;
        // The 4 is the blank line "\r\n\r\n" that ends the head. With headEnd 120 and a length of
        // 300 the reply is complete at 424 bytes.
        while (_buffer.size() < headEnd + 4 + length) {
            if (!Fill()) return 0;
        }
        body = _buffer.substr(headEnd + 4, length);
        _buffer.erase(0, headEnd + 4 + length);
        // Only after the body has been copied out. The next Send finds _fd at -1 and opens a new
        // connection without spending an attempt on a dead one.
        if (closes) Close();
        return status;
    }

    int _port;
    in_addr _from;
    int _fd = -1;
    std::string _buffer;
};

/// 127.0.1.1, 127.0.1.2, ...: a loopback address of its own for each connection.
in_addr LoopbackAddress(int c) {
    in_addr address{};
    address.s_addr = htonl((127u << 24) | (static_cast<std::uint32_t>(1 + c / 250) << 8) |
                           static_cast<std::uint32_t>(1 + c % 250));
    return address;
}

// Builds the signed query string that all four endpoints share, with own appended for the
// endpoint's parameters. A null user means a login: the token is empty, the prefix is empty and
// the key comes from the Basic pair instead of the user's macKey. The timestamp and random string
// are new on each call, and the mac is computed from the same two values that are sent.
std::string Query(const BenchUser* user, const std::string& deviceId, const std::string& own) {
    const std::int64_t timestamp = Platform::Clock::Current().UnixSeconds();
    const std::string randomStr = Crypto::RandomGuid();
    const std::string key = user ? user->macKey : RequestSignature::BasicAuthMacKey(USER, PASSWORD);
    const std::string prefix = user ? RequestSignature::UserPrefix(user->token) : "";
    // Every value here is URL-safe as it stands.
    return "?token=" + (user ? user->token : "") + "&timestamp=" + std::to_string(timestamp) +
           "&random_str=" + randomStr +
           "&mac=" + RequestSignature::Compute(prefix, timestamp, randomStr, key) + "&device_id=" + deviceId +
           "&shumei_device_id=bench&app_channel=bench&app_version=1.2.0" + "&device_country=us" + own;
}

// Creates the users straight through the stores, with no server running yet, and returns them with
// the tokens and keys that Drive needs. The order of the result matters: a user's index decides
// which connection owns it.
std::vector<BenchUser> Fill(Server::BackendStore stores, const Options& options) {
    std::vector<BenchUser> users(static_cast<std::size_t>(options.users));
    // The same country that Query sends as device_country, so that the filled records and later
    // uploads go by the same country's day.
    const std::string day = Server::BackendServer::DayKey("us", Platform::Clock::Current().UnixSeconds());
    // Many at once on either store: SQLite's writer commits all that wait in one batch.
    const int threads = 32;
    std::vector<std::thread> workers;
    // Hands out each index once. A thread writes only the elements it drew and the vector never
    // grows, so the users need no lock.
    std::atomic<int> next{0};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // The factor 131 is above the 32 threads, so neighbouring seeds share no generator:
            // seed 1 uses 131 to 162, seed 2 uses 262 to 293. The seed fixes each thread's scores
            // but not which user gets them, since the threads race for the indices.
            std::mt19937 random(options.seed * 131u + static_cast<unsigned>(t));
            std::uniform_int_distribution<std::int64_t> score(0, 2'000'000);
            for (int i; (i = next++) < options.users;) {
                BenchUser& user = users[static_cast<std::size_t>(i)];
                user.deviceId = "bench-device-" + std::to_string(i);
                user.token = Crypto::RandomGuid();
                // The store is given hashes of the device id and the token. The plain values stay
                // in BenchUser because Query has to send them.
                const auto record = *stores.users.LoginDevice(
                    Crypto::Sha256Hex(user.deviceId), Crypto::Sha256Hex(user.token), Crypto::RandomGuid(), 0);
                user.id = record.id;
                user.uid = record.uid;
                user.macKey = record.macKey;
                // The other scores derive from this one so that they fit together: today's best
                // never exceeds today's sum, nor the best ever the sum of all. With high 1,000,000
                // the user holds 250,000 today, 3,000,000 in all and a best of 125,000 today.
                const std::int64_t high = score(random);
                user.todaySum = high / 4;
                user.historySum = high * 3;
                user.todayHigh = high / 8;
                stores.boards.StoreScores(
                    record.id, day,
                    Server::ScoreUpload{user.todaySum, user.historySum, user.todayHigh, high});
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return users;
}

/// A server process on the stores; writes its port to portPipe and serves until SIGTERM.
[[noreturn]] void ServeInChild(const Server::StoreSettings& settings, const Options& options, int port,
                               int portPipe) {
    // SIGTERM is blocked before the stores and the server are opened, because threads started
    // later inherit the mask. The signal then stays pending until sigwait takes it, and the server
    // stops in order instead of being killed.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Stays -1 until Bind has returned, which tells the catch below whether the parent still waits
    // for a port.
    int bound = -1;
    try {
        Server::OpenStores stores(settings);
        Server::ServerOptions serverOptions;
        serverOptions.port = port;
        serverOptions.basicAuthUser = USER;
        serverOptions.basicAuthPassword = PASSWORD;
        // A load test, not a test of the budget: every simulated player here is far busier than one.
        serverOptions.requestsPerUser = 1'000'000'000;
        // Every connection comes from this one address.
        serverOptions.requestsPerAddress = 1'000'000'000;
        serverOptions.loginsPerAddress = 1'000'000'000;
        // main prints these numbers in its summary line, so the text there has to change along
        // with them.
        serverOptions.threads = options.store == "scale" ? 64 : 16;
        // Room above the planned load, so that connections being replaced still fit: 100
        // connections give limits of 164 for one client and 264 in all.
        serverOptions.http.connectionsPerClient = options.connections + 64;
        serverOptions.http.maxConnections = options.connections * 2 + 64;
        serverOptions.http.ioThreads = 4;
        serverOptions.http.idleTimeoutMs = 60'000;
        serverOptions.log = [](const std::string& line) {
            std::fprintf(stderr, "server: %s\n", line.c_str());
        };
        Server::BackendServer server(stores.Bundle(), serverOptions);
        bound = server.Bind();
        // The parent blocks in read until this arrives, and takes a port of 0 or less as a failed
        // start. The function leaves through _exit on each path, since returning or exit would run
        // clean-up that belongs to the parent, such as that of the throw-away stores.
        if (::write(portPipe, &bound, sizeof bound) != sizeof bound || bound < 0) ::_exit(1);
        server.Start();
        int received = 0;
        sigwait(&stop, &received);
        server.Stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "server: %s\n", failure.what());
        if (bound < 0) (void)!::write(portPipe, &bound, sizeof bound);
        ::_exit(1);
    }
    ::_exit(0);
}

/// The cubrik-server program beside this one with its shipped settings but the stores and the
/// Basic pair; its port (or -1) read from what it says at start.
int StartShipped(const Options& options, const std::filesystem::path& folder, int k, int port, pid_t& pid) {
    // A folder for each server, so that several do not overwrite one another's settings.json. The
    // SQLite file lies one level up, where Fill wrote its users.
    const std::filesystem::path dataDir = folder / ("server-" + std::to_string(k));
    std::filesystem::create_directories(dataDir);
    nlohmann::json settings = nlohmann::json::object();
    settings["BASIC_AUTH_USERNAME_DEBUG"] = USER;
    settings["BASIC_AUTH_PASSWORD_DEBUG"] = PASSWORD;
    settings["SERVER_STORE"] = options.store;
    settings["SERVER_DATABASE"] = (folder / "bench.sqlite3").string();
    if (options.store == "scale") {
        settings["SERVER_POSTGRES"] = options.postgres;
        settings["SERVER_REDIS"] = options.redis;
    }
    std::FILE* file = std::fopen((dataDir / "settings.json").c_str(), "w");
    if (!file) return -1;
    std::fputs(settings.dump().c_str(), file);
    std::fclose(file);
    // Carries the program's stderr to this process. The parent has to close its own write end
    // after the fork, or a server that dies early would never show as end of file here.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // If the program cannot be run, the child exits with 127, the pipe closes and the loop
        // below ends with bound still -1.
        const std::string binary = std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server";
        const std::string portText = std::to_string(port);
        ::execl(binary.c_str(), binary.c_str(), "--port", portText.c_str(), "--data-dir", dataDir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    static const std::string marker = "listening on http://127.0.0.1:";
    std::string text;
    int bound = -1;
    char chunk[512];
    // The 60 s apply to each wait for output, not to the whole start. A time-out, an end of file
    // or an error leaves bound at -1.
    for (pollfd ready{pipeFds[0], POLLIN, 0}; ::poll(&ready, 1, 60000) > 0;) {
        const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        const auto at = text.find(marker);
        if (at != std::string::npos && text.find('/', at + marker.size()) != std::string::npos) {
            bound = std::atoi(text.c_str() + at + marker.size());
            break;
        }
    }
    // On a failed start, what the server said is the only clue to the reason, so it is passed on.
    if (bound < 0) std::fprintf(stderr, "%s", text.c_str());
    // The server's later lines go to this program's stderr.
    if (bound > 0 && ::fork() == 0) {
        // This forked copy only relays, and ends when the server's side of the pipe closes.
        // Without a reader the pipe would break or fill up and disturb the server whenever it
        // logs. It is not among main's children, so main does not wait for it.
        while (true) {
            const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            if (got <= 0) ::_exit(0);
            if (::write(2, chunk, static_cast<std::size_t>(got)) < 0) ::_exit(0);
        }
    }
    ::close(pipeFds[0]);
    return bound;
}

/// Each connection is a descriptor on both ends.
void RaiseDescriptorLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// One per connection and written by that connection's thread alone, so recording takes no lock.
// Report merges them after the threads have been joined.
struct Samples final {
    std::vector<float> milliseconds[ENDPOINTS];
    std::int64_t errors[ENDPOINTS] = {};
};

// The life of one connection: until end it picks one of its users and an endpoint, sends the
// request and records the time taken. It takes turns over the servers by number, so with two ports
// the even connections go to the first and the odd ones to the second.
void Drive(int c, const Options& options, const std::vector<int>& ports, std::vector<BenchUser>& users,
           SteadyClock::time_point end, Samples& samples) {
    Connection connection(ports[static_cast<std::size_t>(c) % ports.size()], LoopbackAddress(c));
    // Drawn from the seed and the connection's number, so each connection repeats its own sequence
    // of choices from run to run, however the threads are scheduled.
    std::mt19937 random(options.seed * 7919u + static_cast<unsigned>(c));
    std::uniform_int_distribution<int> percent(0, 99), pickKey(0, 3);
    std::uniform_int_distribution<std::int64_t> roundScore(0, 5'000);
    // A user belongs to one connection, so that a login's new token is never raced.
    const int owned = std::max(1, (options.users - c + options.connections - 1) / options.connections);
    std::uniform_int_distribution<int> pickUser(0, owned - 1);
    // The rate is shared out: 100 connections at 500 requests per second each send one every 0.2
    // s.
    const auto interval = options.rate > 0
                              ? std::chrono::duration_cast<SteadyClock::duration>(
                                    std::chrono::duration<double>(double(options.connections) / options.rate))
                              : SteadyClock::duration::zero();
    // Spreads the first sends over one interval, so that the connections do not all fire at the
    // same moment.
    auto nextSend = SteadyClock::now() + interval * (c % 97) / 97;
    std::string body;
    for (int n = 0; SteadyClock::now() < end; ++n) {
        if (interval.count() > 0) {
            std::this_thread::sleep_until(nextSend);
            // A late connection may catch up, but by no more than about one interval. With 0.2 s
            // between sends and a reply that took 1 s from T, the next turn moves to T + 0.8 s
            // instead of T + 0.4 s, so a stall does not end in a long burst.
            nextSend = std::max(nextSend + interval, SteadyClock::now() - interval);
        }
        const std::size_t index =
            static_cast<std::size_t>(c) +
            static_cast<std::size_t>(pickUser(random)) * static_cast<std::size_t>(options.connections);
        BenchUser& user = users[std::min(index, users.size() - 1)];
        // 95 falls in the upload range, which makes the uploads mix nothing but uploads. The game
        // mix comes to 90 % reads, 6 % uploads (90 to 95), 2 % logins (96, 97) and 2 % renames
        // (98, 99).
        const int roll = options.mix == "uploads" ? 95 : percent(random);
        const Endpoint endpoint = roll < 90 ? READ : roll < 96 ? UPLOAD : roll < 98 ? LOGIN : RENAME;
        // The clock starts at the actual send, so waiting for a turn is not counted as latency.
        const auto begin = SteadyClock::now();
        int status = 0;
        switch (endpoint) {
            case READ:
                status = connection.Send("GET",
                                         "/scores/rank" + Query(&user, user.deviceId,
                                                                std::string("&rank_key=") +
                                                                    RANK_KEYS[pickKey(random)] + "&page=1"),
                                         body);
                break;
            case UPLOAD: {
                // A round's points on top of what the user holds, as the game uploads at a round's
                // end: most uploads stay below the first page, and none rises faster than play can.
                const std::int64_t round = roundScore(random);
                // The sums go up as running totals before the answer is known. If an upload is
                // refused, the user's next one carries its points as well.
                user.todaySum += round;
                user.historySum += round;
                std::string query = "&today_sum_score=" + std::to_string(user.todaySum) +
                                    "&history_sum_score=" + std::to_string(user.historySum);
                // Today's best is sent only when the round beats it. Rounds end at 5,000 and Fill
                // sets the best to high / 8, so only users filled with a high below 40,000, about
                // 2 % of them, can get here.
                if (round > user.todayHigh) {
                    user.todayHigh = round;
                    query += "&today_high_score=" + std::to_string(round);
                }
                status = connection.Send("POST", "/scores" + Query(&user, user.deviceId, query), body);
                break;
            }
            case LOGIN:
                status = connection.Send("POST", "/tokens/device" + Query(nullptr, user.deviceId, ""), body);
                // The user's later requests have to carry the token of this login. A reply without
                // one leaves the old token in place, and macKey stays as Fill got it.
                if (status == 200) {
                    const auto reply = nlohmann::json::parse(body, nullptr, false);
                    user.token = reply.value("token", user.token);
                }
                break;
            case RENAME:
                status = connection.Send(
                    "PATCH",
                    "/users/" + std::to_string(user.uid) +
                        Query(&user, user.deviceId, "&username=bench_" + std::to_string(n % 1000)),
                    body);
                break;
            default:
                break;
        }
        // Failed requests are timed too, so time-outs show up in the percentiles.
        samples.milliseconds[endpoint].push_back(
            std::chrono::duration<float, std::milli>(SteadyClock::now() - begin).count());
        // Anything but 200 counts, including the 0 that Send returns when the transport failed.
        // The "refused" column holds both.
        if (status != 200) ++samples.errors[endpoint];
    }
}

// Percentiles need all samples of an endpoint in one sorted list; they cannot be averaged from the
// connections' own. seconds is the measured time of the run, by which the counts are divided.
void Report(std::vector<Samples>& perConnection, double seconds) {
    std::printf("%-22s %10s %10s %9s %9s %9s %8s\n", "endpoint", "requests", "per s", "p50 ms", "p99 ms",
                ">100 ms", "refused");
    for (int e = 0; e < ENDPOINTS; ++e) {
        std::vector<float> all;
        std::int64_t errors = 0;
        for (auto& samples : perConnection) {
            all.insert(all.end(), samples.milliseconds[e].begin(), samples.milliseconds[e].end());
            errors += samples.errors[e];
        }
        // An endpoint that was never drawn gets no line. This also keeps at() below from taking 1
        // off a size of 0.
        if (all.empty()) continue;
        std::sort(all.begin(), all.end());
        // Takes the sample at the rounded-down position, without interpolating. Of 200 samples,
        // p50 is index 99 and p99 is index 197.
        const auto at = [&](double fraction) {
            return all[static_cast<std::size_t>(fraction * double(all.size() - 1))];
        };
        // upper_bound finds the first sample above the limit, so a request of exactly 100 ms is
        // not counted as slow.
        const auto slow = all.end() - std::upper_bound(all.begin(), all.end(), 100.0f);
        std::printf("%-22s %10zu %10.0f %9.2f %9.2f %9td %8lld\n", ENDPOINT_NAMES[e], all.size(),
                    double(all.size()) / seconds, double(at(0.50)), double(at(0.99)), slow,
                    static_cast<long long>(errors));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(
            "usage: cubrik_server_bench [--store sqlite|scale] [--users N] [--connections C] [--seconds S]\n"
            "         [--port P] [--data-dir DIR] [--servers K (scale only)] [--rate R] [--mix "
            "game|uploads]\n"
            "         [--postgres CONNINFO] [--redis HOST:PORT] [--seed N] [--tuned]\n",
            stderr);
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    // Done before the forks, because the servers inherit the limit and need a descriptor for each
    // connection as well.
    RaiseDescriptorLimit();
    Crypto::InstallAsGuidSource();
    const bool ownFolder = options.dataDir.empty();
    const std::filesystem::path folder =
        ownFolder ? std::filesystem::temp_directory_path() / ("cubrik-bench-" + std::to_string(::getpid()))
                  : std::filesystem::path(options.dataDir);
    std::filesystem::create_directories(folder);

    // Throw-away stores unless addresses were given.
    std::unique_ptr<Testing::PostgresServer> postgres;
    // Both live until main returns, so throw-away stores outlast the servers that use them.
    std::unique_ptr<Testing::RedisServer> redis;
    Server::StoreSettings settings;
    settings.scale = options.store == "scale";
    settings.sqlitePath = (folder / "bench.sqlite3").string();
    if (settings.scale) {
        if (options.postgres.empty()) {
            postgres = std::make_unique<Testing::PostgresServer>(true);
            if (!postgres->SkipReason().empty())
                return std::fprintf(stderr, "%s\n", postgres->SkipReason().c_str()), 1;
            // Written back to the options because StartShipped takes the addresses from there,
            // while the tuned servers take them from settings.
            options.postgres = postgres->ConnInfo();
        }
        if (options.redis.empty()) {
            redis = std::make_unique<Testing::RedisServer>();
            if (!redis->SkipReason().empty())
                return std::fprintf(stderr, "%s\n", redis->SkipReason().c_str()), 1;
            options.redis = redis->Address();
        }
        settings.stores.postgres = options.postgres;
        settings.stores.redis = options.redis;
    }

    std::vector<BenchUser> users;
    double fillSeconds = 0;
    // The block closes the filling stores before any server is forked, so no child inherits an
    // open one. The filling threads have been joined by then too.
    try {
        Server::OpenStores stores(settings);
        const auto fillStart = SteadyClock::now();
        users = Fill(stores.Bundle(), options);
        fillSeconds = std::chrono::duration<double>(SteadyClock::now() - fillStart).count();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cubrik_server_bench: %s\n", failure.what());
        return 1;
    }

    std::vector<pid_t> children;
    std::vector<int> ports;
    for (int k = 0; k < options.servers; ++k) {
        int portPipe[2];
        if (::pipe(portPipe) != 0) return 1;
        pid_t pid = -1;
        int port = -1;
        if (options.tuned) {
            pid = ::fork();
            if (pid == 0) ServeInChild(settings, options, options.port ? options.port + k : 0, portPipe[1]);
            ::close(portPipe[1]);
            // A child that ends without writing leaves end of file here, hence the check of the
            // size. That needs this process's own write end closed first.
            if (::read(portPipe[0], &port, sizeof port) != sizeof port) port = -1;
        } else {
            ::close(portPipe[1]);
            port = StartShipped(options, folder, k, options.port ? options.port + k : 0, pid);
        }
        ::close(portPipe[0]);
        children.push_back(pid);
        if (port <= 0) {
            std::fprintf(stderr, "cubrik_server_bench: a server process did not start\n");
            for (const pid_t child : children) ::kill(child, SIGTERM);
            return 1;
        }
        ports.push_back(port);
    }

    // Lowered only now, after the servers were started with the number asked for. The summary
    // prints the lowered one.
    options.connections = std::min(options.connections, options.users);
    // Sized once, since the threads hold references to its elements while they run.
    std::vector<Samples> samples(static_cast<std::size_t>(options.connections));
    std::vector<std::thread> clients;
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    for (int c = 0; c < options.connections; ++c) {
        clients.emplace_back(
            [&, c] { Drive(c, options, ports, users, end, samples[static_cast<std::size_t>(c)]); });
    }
    for (auto& client : clients) client.join();
    // Measured instead of taken from --seconds: requests under way at the end are still finished,
    // and a paced connection may sleep past it.
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    for (const pid_t child : children) {
        ::kill(child, SIGTERM);
        // The servers have to be gone before the folder is removed and the throw-away stores are
        // shut down.
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    std::printf("servers: %s\n",
                options.tuned
                    ? "tuned (forked, 16 handler threads for sqlite and 64 for scale, 4 socket threads, 60 s "
                      "idle time-out, budgets that never bind)"
                    : "cubrik-server as shipped (its default settings; each connection from its own "
                      "loopback address)");
    std::printf(
        "store %s, %d server process(es), %d users (filled in %.1f s), %d connections, %.0f s, %s mix%s\n",
        options.store.c_str(), options.servers, options.users, fillSeconds, options.connections, seconds,
        options.mix.c_str(),
        options.rate ? (", " + std::to_string(options.rate) + " requests/s offered").c_str()
                     : ", as fast as answered");
    Report(samples, seconds);
    std::int64_t refused = 0;
    for (const auto& mine : samples)
        for (const auto errors : mine.errors) refused += errors;
    // Only the folder made for this run is deleted. The error code keeps a failed removal from
    // throwing after the results are out.
    if (ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // One refused or failed request is enough for exit code 1, so a script can tell a clean run
    // from one whose figures include errors.
    return refused == 0 ? 0 : 1;
}
