// The transport under load and attack, against the real server over real sockets: a crowd of
// idle keep-alive connections and slow senders must not keep a valid request out, each client
// address has its bound, request lines reach the log without their query, and a handler that
// throws gives 500 while the connection goes on serving.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/RequestSignature.h"
#include "server/BackendServer.h"
#include "server/HttpServer.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/TempFolder.h"

using Platform::HttpMethod;
using Platform::Net::Crypto;
using Platform::Net::RequestSignature;
using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Start gives this pair to the server, and Send uses it both as basic auth and as the source of
// the login's MAC key. Both sides must hold the same values, or ValidRead gets no further than its
// login.
constexpr const char* USER = "cubrik_user";
constexpr const char* PASSWORD = "local_dev";

/// A plain socket from a chosen loopback address, so that one test can be many clients.
class RawClient final {
public:
    RawClient(int port, const char* from = "127.0.0.1") {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) throw std::runtime_error("socket failed");
        // The port stays zero from the value initialisation, so the kernel picks a free one for
        // each client.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        timeval timeout{30, 0};  // a server that never answers fails the test, never hangs it
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            ::close(_fd);
            // A constructor that throws never gets its destructor run, which is why the descriptor
            // is closed by hand before this line.
            throw std::runtime_error("cannot connect from " + std::string(from));
        }
    }
    ~RawClient() { ::close(_fd); }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // reused, so collections of clients hold them through unique_ptr.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Loops because send may take only part of the text. MSG_NOSIGNAL turns a write to a closed
    // connection into a false return, where SIGPIPE would otherwise end the whole test process.
    // True means the kernel took the bytes, not that the server read them.
    bool Send(std::string_view text) {
        while (!text.empty()) {
            const ssize_t sent = ::send(_fd, text.data(), text.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            text.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    /// One reply, head and body, or what arrived before the server closed or 30 s passed.
    std::string ReadReply() {
        // Bytes are not kept between calls: anything that arrived behind the first reply is
        // returned with it. Callers therefore send the next request only after reading the
        // previous reply.
        std::string reply;
        char chunk[4096];
        for (;;) {
            // The whole text is searched again after each chunk, since the blank line that ends
            // the head may be split across two reads.
            const auto headEnd = reply.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                // Matches this exact spelling of the header. The name, colon and space are 16
                // characters, so the number starts at length + 16, and stoul stops at the carriage
                // return after it.
                const auto length = reply.find("Content-Length: ");
                const std::size_t body =
                    length == std::string::npos ? 0 : std::stoul(reply.substr(length + 16));
                // The 4 is the blank line's own length. A reply to HEAD announces a body that
                // never comes, so this test stays false for it and the reply is returned when the
                // server closes; such a request needs "Connection: close" to avoid the 30 s wait.
                if (reply.size() >= headEnd + 4 + body) return reply;
            }
            const ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
            // Zero is an orderly close, negative an error or the receive timeout. Either way the
            // partial text goes back, so that a failed check can show it.
            if (got <= 0) return reply;
            reply.append(chunk, static_cast<std::size_t>(got));
        }
    }

    /// Whether the server closes this connection within the time, reading past any reply.
    bool ClosedWithin(std::chrono::milliseconds limit) {
        const auto end = SteadyClock::now() + limit;
        char chunk[4096];
        while (SteadyClock::now() < end) {
            pollfd ready{_fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
            // The floor of 1 ms matters: the end may pass between the loop's check and this one,
            // and a negative timeout would make poll wait without limit. A timeout or an
            // interrupted poll just goes back to the clock.
            if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(1, left.count()))) <= 0) continue;
            // A reset counts as closed just as an orderly end does; data is thrown away and the
            // wait goes on.
            if (::recv(_fd, chunk, sizeof chunk, 0) <= 0) return true;
        }
        return false;
    }

private:
    int _fd = -1;
};

// "HTTP/1.1 " takes 9 characters, so in "HTTP/1.1 404 Not Found" the code is characters 9 to 11
// and a reply needs at least 12. A shorter one yields a text that equals no status code and shows
// up in the failed assertion.
std::string Status(const std::string& reply) {
    return reply.size() >= 12 ? reply.substr(9, 3) : "<no reply: " + reply + ">";
}

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest() {
        // A thousand connections are two thousand descriptors in this one process.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        // A process may raise its soft limit as far as the hard one without privileges. The change
        // holds for the whole process, so later tests in it keep it.
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        store = std::make_unique<Server::SqliteBackendStore>((folder / "server.sqlite3").string());
    }
    // Stopping here, before the members are destroyed, matters because the log callback uses
    // logMutex and logLines, which are declared after the server and so would go first.
    ~ConnectionTest() override {
        if (server) server->Stop();
    }

    // Builds, binds and starts the server; a test calls it before it opens a client, because port
    // is 0 until then. The parameter http hides the member of the same name, which is the client
    // transport.
    void Start(Server::HttpServerOptions http = {}, bool verbose = false) {
        Server::ServerOptions options;
        options.verbose = verbose;
        // Port 0 asks the system for a free port, and Bind returns the one it got, so no fixed
        // port has to be available.
        options.port = 0;
        options.basicAuthUser = USER;
        options.basicAuthPassword = PASSWORD;
        // The callback can run on the server's threads while the test reads the lines, hence the
        // lock that Log takes too.
        options.log = [this](const std::string& line) {
            std::lock_guard guard(logMutex);
            logLines.push_back(line);
        };
        options.http = std::move(http);
        server =
            std::make_unique<Server::BackendServer>(Server::BackendStore{*store, *store, *store}, options);
        port = server->Bind();
        ASSERT_GT(port, 0);
        server->Start();
    }

    // Sends one signed request through the real client transport and waits for its reply. The
    // timestamp and random string in the query must be the very ones that went into the MAC, so
    // both are made once and used twice.
    Platform::HttpReply Send(Platform::HttpMethod method, const std::string& path, bool basicSigned,
                             const std::string& token, const std::string& macKey,
                             std::vector<std::pair<std::string, std::string>> own = {}) {
        const std::int64_t timestamp = Platform::Clock::Current().UnixSeconds();
        const std::string randomStr = Crypto::RandomGuid();
        // A login has no session yet, so it is signed with a key derived from the basic auth pair
        // and an empty prefix. Later requests use the mac_key that the login returned, with a
        // prefix made from the token.
        const std::string key = basicSigned ? RequestSignature::BasicAuthMacKey(USER, PASSWORD) : macKey;
        const std::string prefix = basicSigned ? "" : RequestSignature::UserPrefix(token);
        Platform::HttpRequest request;
        request.method = method;
        request.url = "http://127.0.0.1:" + std::to_string(port) + path;
        request.query = {{"token", token},
                         {"timestamp", std::to_string(timestamp)},
                         {"random_str", randomStr},
                         {"mac", RequestSignature::Compute(prefix, timestamp, randomStr, key)},
                         {"device_id", "0c5e1d2a-7b3f-4e69-9a8d-1f2e3d4c5b6a"},
                         {"shumei_device_id", "sm"},
                         {"app_channel", "c"},
                         {"app_version", "1.2.0"},
                         {"device_country", "us"}};
        // The caller's own parameters join after signing: the MAC is computed from the prefix,
        // timestamp, random string and key alone.
        request.query.insert(request.query.end(), own.begin(), own.end());
        request.basicAuthUser = USER;
        request.basicAuthPassword = PASSWORD;
        Platform::HttpReply got;
        bool done = false;
        // The callback writes to locals by reference and without a lock. That relies on it running
        // on this thread, while the loop below drives the transport, and on the loop not leaving
        // before it has run.
        http.Send(request, [&](const Platform::HttpReply& reply) {
            got = reply;
            done = true;
        });
        // The transport gives up by itself well within this; a loaded machine is slow, not silent.
        const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
        while (!done && SteadyClock::now() < deadline) {
            http.Wait(10);
            http.Poll();
        }
        EXPECT_TRUE(done) << "no answer, not even a failed one";
        return got;
    }

    /// Logs a device in and reads the first page of a board with its token.
    Platform::HttpReply ValidRead() {
        const auto login = Send(HttpMethod::POST, "/tokens/device", true, "", "");
        // A failed login is returned in place of the board's reply, so the caller's status check
        // fails with the login's body as its message.
        if (login.status != 200) return login;
        const Json session = Json::parse(login.body);
        return Send(HttpMethod::GET, "/scores/rank", false, session["token"], session["mac_key"],
                    {{"rank_key", "today_sum_score"}, {"page", "1"}});
    }

    // Returns a copy, so that a test can walk the lines without holding the lock while the server
    // is still adding to them.
    std::vector<std::string> Log() {
        std::lock_guard guard(logMutex);
        return logLines;
    }

    // The order of these three matters, as members are destroyed in reverse: the server goes
    // before the store it uses, and the store before the folder that holds its database file.
    Testing::TempFolder folder;
    std::unique_ptr<Server::SqliteBackendStore> store;
    std::unique_ptr<Server::BackendServer> server;
    std::mutex logMutex;
    std::vector<std::string> logLines;
    int port = 0;
    Platform::Net::CurlHttp http;
};

// The path has no route, so 404 is the expected answer and no token is needed. HTTP/1.1 without a
// Connection header means the connection stays open afterwards.
constexpr std::string_view IDLE_REQUEST = "GET /idle HTTP/1.1\r\nHost: t\r\n\r\n";

}  // namespace

TEST_F(ConnectionTest, IdleCrowdAndSlowSendersDoNotKeepAValidRequestOut) {
    Start();
    // A thousand clients on sixteen addresses, each served once and then idling on keep-alive.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 1000; ++i) {
        const std::string from = "127.0.0." + std::to_string(2 + i % 16);
        idle.push_back(std::make_unique<RawClient>(port, from.c_str()));
        ASSERT_TRUE(idle.back()->Send(IDLE_REQUEST));
    }
    // Reading starts only when all the requests are out, so the thousand connections are open at
    // the same time.
    for (auto& client : idle) ASSERT_EQ(Status(client->ReadReply()), "404");

    // Eight clients dribbling one byte of a request every 50 ms: it would take them 10 s, and the
    // request deadline (2 s) cuts each off with most of its bytes still unsent.
    std::atomic<int> cutOff{0};
    std::vector<std::thread> slow;
    for (int i = 0; i < 8; ++i) {
        slow.emplace_back([&] {
            RawClient client(port);
            const std::string request =
                "GET /scores/rank HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(160, 'a');
            // The request is 203 bytes long and lacks the blank line that would end its head, so
            // the server never has a complete request to answer. At 50 ms a byte, about 40 bytes
            // are out when the deadline strikes.
            bool sentAll = true;
            for (const char c : request) {
                // The first send after the server's close may still succeed; a later one fails
                // once the reset has come back. The many bytes left over make sure there is a
                // later one.
                if (!client.Send(std::string_view(&c, 1))) {
                    sentAll = false;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Counts only a sender that was stopped midway and whose socket also reads as closed.
            // One millisecond is enough, since the close has already happened by then.
            if (!sentAll && client.ClosedWithin(std::chrono::milliseconds(1))) ++cutOff;
        });
    }
    // Gives the eight senders time to connect and begin, so that the valid read falls well inside
    // their 2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto reply = ValidRead();
    EXPECT_EQ(reply.status, 200) << reply.body;
    // The join has to come before cutOff is read, as the count is final only when every thread has
    // ended; the threads also hold references to this function's locals.
    for (auto& thread : slow) thread.join();
    EXPECT_EQ(cutOff.load(), 8) << "the request deadline cuts off every slow sender before it has finished";
    // The crowd is still connected and still served.
    ASSERT_TRUE(idle.front()->Send(IDLE_REQUEST));
    EXPECT_EQ(Status(idle.front()->ReadReply()), "404");
}

TEST_F(ConnectionTest, IdleAndSilentConnectionsAreClosedButBusyOnesKeptOpen) {
    // Busy is a request every 100 ms, far inside the idle time even on a loaded machine, for half
    // as long again as the idle time: each request restarts it.
    constexpr auto idleTime = std::chrono::milliseconds(2000);
    Server::HttpServerOptions options;
    // Both limits get the same value, so the client that never sends and the one that idles after
    // a reply are due at about the same age, whichever limit applies to each.
    options.idleTimeoutMs = static_cast<int>(idleTime.count());
    options.requestDeadlineMs = static_cast<int>(idleTime.count());
    Start(options);
    RawClient silent(port);
    RawClient idleAfterOne(port);
    ASSERT_TRUE(idleAfterOne.Send(IDLE_REQUEST));
    EXPECT_EQ(Status(idleAfterOne.ReadReply()), "404");
    RawClient busy(port);
    const auto busyStart = SteadyClock::now();
    // Runs for 3000 ms on a single socket. If requests did not restart the idle time, the
    // connection would close at about 2000 ms and one of the assertions in the loop would fail.
    for (int i = 0; SteadyClock::now() - busyStart < idleTime * 3 / 2; ++i) {
        ASSERT_TRUE(busy.Send(IDLE_REQUEST));
        ASSERT_EQ(Status(busy.ReadReply()), "404") << "request " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(silent.ClosedWithin(std::chrono::seconds(30)));
    EXPECT_TRUE(idleAfterOne.ClosedWithin(std::chrono::seconds(30)));
}

TEST_F(ConnectionTest, EachClientAddressHasItsBound) {
    Server::HttpServerOptions options;
    options.connectionsPerClient = 3;
    Start(options);
    std::vector<std::unique_ptr<RawClient>> held;
    // Each connection is answered before the next is opened, so the server has surely counted all
    // three when the fourth arrives.
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(held.back()->Send(IDLE_REQUEST));
        ASSERT_EQ(Status(held.back()->ReadReply()), "404");
    }
    // Sends nothing: the refusal has to come from connecting alone.
    RawClient fourth(port);
    const std::string refused = fourth.ReadReply();
    EXPECT_EQ(Status(refused), "503");
    EXPECT_NE(refused.find("too many connections"), std::string::npos) << refused;
    EXPECT_TRUE(fourth.ClosedWithin(std::chrono::seconds(30)));

    RawClient elsewhere(port, "127.0.0.2");
    ASSERT_TRUE(elsewhere.Send(IDLE_REQUEST));
    EXPECT_EQ(Status(elsewhere.ReadReply()), "404") << "another address is not held to this one's bound";

    // Destroying the client closes its socket, but the server notices in its own time. The loop
    // therefore retries with a fresh connection and accepts a 503 in the meantime.
    held.pop_back();  // a place frees up once the server has seen the close
    std::string status;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
    while (status != "404" && SteadyClock::now() < deadline) {
        RawClient again(port);
        if (again.Send(IDLE_REQUEST)) status = Status(again.ReadReply());
        if (status != "404") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, "404");
    bool logged = false;
    for (const auto& line : Log())
        logged =
            logged || line.find("more than 3 open from one address (latest: 127.0.0.1)") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ConnectionTest, RequestLinesReachTheLogWithoutTheirQuery) {
    Start({}, true);
    // The field logged is the exact line expected, and its last three characters double as the
    // expected status. The cases show a missing method logged as "-", a long one shortened, and
    // odd bytes escaped. In "GET/x?token=SECRET HTTP/1.1" there is no space after GET, so "GET/x"
    // counts as the method and "HTTP/1.1" as the path.
    const struct {
        std::string line;
        std::string logged;
    } cases[] = {
        {" /scores/rank?token=SECRET&mac=SECRET HTTP/1.1", "- /scores/rank 400"},
        {"GET /scores/rank?token=SECRET&mac=SECRET HTTP/1.1", "GET /scores/rank 401"},
        {"GETTTTTTTTTTTTTTTTTTTT /x?token=SECRET HTTP/1.1", "GETTTTTTTTTTTTTT... /x 404"},
        {"G\x01T /x?token=SECRET HTTP/1.1", "G\\x01T /x 400"},
        {"GET /a\x7f\xff?token=SECRET HTTP/1.1", "GET /a\\x7f\\xff 400"},
        {"GET/x?token=SECRET HTTP/1.1", "GET\\x2fx HTTP/1.1 400"},
        {"GET /a\\b#SECRET HTTP/1.1", "GET /a\\x5cb 404"},
    };
    for (const auto& c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.Send(c.line + "\r\nHost: t\r\nConnection: close\r\n\r\n"));
        const std::string reply = client.ReadReply();
        EXPECT_EQ(Status(reply), c.logged.substr(c.logged.size() - 3)) << c.line;
        // The log is read straight after the reply, so this passes only if the server writes the
        // line before it answers.
        const auto lines = Log();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end()) << c.line;
    }
    for (const auto& line : Log()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

// Uses HttpServer directly with two small routes, so the outcome depends on the transport and not
// on the backend's handlers.
TEST(HttpServerTest, AThrowingHandlerGets500AndTheConnectionGoesOn) {
    std::mutex logMutex;
    std::vector<std::string> log;
    Server::HttpServerOptions options;
    options.log = [&](const std::string& line) {
        std::lock_guard guard(logMutex);
        log.push_back(line);
    };
    Server::HttpServer server(options);
    server.Route("GET", "/boom", [](const Server::HttpRequest&, Server::HttpResponse&) {
        throw std::runtime_error("the store went away");
    });
    // The part matched by the star arrives as matches.at(1). The handler echoes the parsed query,
    // so the reply shows the decoding: "b=x%20y+z" becomes "x y z", and "c" without a value
    // becomes "c=".
    server.Route("GET", "/echo/*", [](const Server::HttpRequest& request, Server::HttpResponse& response) {
        std::string query;
        for (const auto& [key, value] : request.query) query += key + "=" + value + ";";
        response.SetContent(request.matches.at(1) + " " + query, "text/plain");
    });
    // Runs with the status already set, so the thrown exception above ends as the body
    // {"error":"500"}.
    server.SetErrorBody([](Server::HttpResponse& response) {
        response.SetContent("{\"error\":\"" + std::to_string(response.status) + "\"}", "application/json");
    });
    const int port = server.Bind();
    ASSERT_GT(port, 0);
    server.Start();

    RawClient client(port);
    ASSERT_TRUE(client.Send("GET /boom?token=SECRET HTTP/1.1\r\nHost: t\r\n\r\n"));
    const std::string failed = client.ReadReply();
    EXPECT_EQ(Status(failed), "500");
    EXPECT_NE(failed.find("{\"error\":\"500\"}"), std::string::npos) << failed;
    // Goes out on the same socket as the failed request, which is what shows that the connection
    // survived.
    ASSERT_TRUE(client.Send("GET /echo/abc?a=1&b=x%20y+z&c HTTP/1.1\r\nHost: t\r\n\r\n"));
    const std::string echoed = client.ReadReply();
    EXPECT_EQ(Status(echoed), "200");
    EXPECT_NE(echoed.find("abc a=1;b=x y z;c=;"), std::string::npos) << echoed;
    // Stops before taking logMutex: the log callback needs that mutex, so holding it while waiting
    // for the server could block both.
    server.Stop();
    std::lock_guard guard(logMutex);
    EXPECT_NE(std::find(log.begin(), log.end(), "GET /boom failed inside the server: the store went away"),
              log.end());
    for (const auto& line : log) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST(HttpServerTest, MountedFolderServesItsFilesAndNothingOutsideIt) {
    Testing::TempFolder folder;
    const auto root = folder.Path() / "web";
    std::filesystem::create_directories(root / "assets");
    std::ofstream(root / "index.html") << "<p>home</p>";
    std::ofstream(root / "assets" / "game.wasm") << "wasm";
    // Lies beside the mounted root, not in it. The link made below sits inside the root but leads
    // here, so a check of the request path's text alone would not catch it.
    std::ofstream(folder.Path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(folder.Path() / "secret.txt", root / "link.txt");

    Server::HttpServerOptions options;
    options.log = [](const std::string&) {};
    Server::HttpServer server(options);
    // A folder that does not exist is refused with false, and the same mount point can still be
    // given to a real one.
    ASSERT_FALSE(server.MountFolder("/", (folder.Path() / "missing").string()));
    ASSERT_TRUE(server.MountFolder("/", root.string()));
    const int port = server.Bind();
    ASSERT_GT(port, 0);
    server.Start();
    // The percent-encoded dots check that decoding comes before the decision on what lies outside.
    // The POST case shows that a file which exists is still not served for that method.
    const struct {
        std::string request;
        std::string status;
        std::string contains;
    } cases[] = {
        {"GET / HTTP/1.1", "200", "Content-Type: text/html; charset=utf-8"},
        {"GET /index.html HTTP/1.1", "200", "<p>home</p>"},
        {"GET /assets/game.wasm HTTP/1.1", "200", "Content-Type: application/wasm"},
        {"HEAD /assets/game.wasm HTTP/1.1", "200", "Content-Length: 4"},
        {"GET /../secret.txt HTTP/1.1", "404", ""},
        {"GET /assets/%2e%2e/%2e%2e/secret.txt HTTP/1.1", "404", ""},
        {"GET /link.txt HTTP/1.1", "404", ""},
        {"GET /nothing.html HTTP/1.1", "404", ""},
        {"POST /index.html HTTP/1.1", "404", ""},
    };
    for (const auto& c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.Send(c.request + "\r\nHost: t\r\nConnection: close\r\n\r\n"));
        const std::string reply = client.ReadReply();
        EXPECT_EQ(Status(reply), c.status) << c.request << ": " << reply;
        EXPECT_NE(reply.find(c.contains), std::string::npos) << c.request << ": " << reply;
        if (c.request.starts_with("HEAD")) {
            // The head announces the 4 bytes of "wasm", yet the reply must end at the blank line.
            EXPECT_TRUE(reply.ends_with("\r\n\r\n")) << "no body: " << reply;
        }
    }
    server.Stop();
}

TEST_F(ConnectionTest, RefusalsAreCountedALineASecondPerKindAndNoHeadOrBodyByteIsLogged) {
    Start();
    const auto refuse = [&](const std::string& request) {
        // Every refusal uses a connection of its own, closed on return, so the flood does not pile
        // up against the bound per address.
        RawClient client(port);
        if (!client.Send(request)) return std::string("unsent");
        return Status(client.ReadReply());
    };
    // The head never ends, so the server must refuse it for its size without waiting for the blank
    // line.
    EXPECT_EQ(refuse("GET /x HTTP/1.1\r\nHost: t\r\nCookie: sid=SECRET" + std::string(9000, 'c')), "431");
    // "token=SECRET" is 12 bytes, and with 4988 more the body is exactly the announced 5000, so
    // its size is the only thing wrong with it.
    EXPECT_EQ(refuse("POST /scores HTTP/1.1\r\nHost: t\r\nContent-Length: 5000\r\n\r\ntoken=SECRET" +
                     std::string(4988, 'b')),
              "413");
    constexpr int FLOOD = 60;
    const auto started = SteadyClock::now();
    for (int i = 0; i < FLOOD; ++i)
        EXPECT_EQ(refuse("GET /scores/rank?token=SECRET HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"),
                  "401");
    // Moves the last refusal into a later second, so that its line can carry those counted but not
    // yet written. If the flood fits into one second, lines of 1 and 60 would add up to the 61
    // expected.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(refuse("GET /scores/rank HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"), "401");

    int unauthorized = 0, lines401 = 0;
    bool head = false, body = false;
    for (const auto& line : Log()) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        // Compared as a whole line, which proves that nothing from the request follows the reason,
        // not even the path that the 401 lines carry.
        head = head || line == "refused 1 x 431 request head too large";
        body = body || line == "refused 1 x 413 request body too large";
        int count = 0, end = 0;
        // sscanf returns 1 as soon as the number is read, even if the text after it differs, and
        // %n is not counted. For "refused 1 x 431 ..." it returns 1 but leaves end at 0, so only
        // end > 0 proves that the whole pattern matched.
        if (std::sscanf(line.c_str(), "refused %d x 401 %n", &count, &end) == 1 && end > 0) {
            unauthorized += count;
            ++lines401;
            EXPECT_NE(line.find("(latest: GET /scores/rank)"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(head);
    EXPECT_TRUE(body);
    EXPECT_EQ(unauthorized, FLOOD + 1) << "every refusal counted";
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - started).count();
    // The seconds are rounded down, and the extra one allows for the line at the very start: after
    // 1.3 s the limit is 2 lines.
    EXPECT_LE(lines401, seconds + 1) << "a line a second at most";
}
