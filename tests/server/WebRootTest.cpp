// The backend serving the game's page beside its API (--web-root): the page's files at "/" with
// the types a browser needs to run them, nothing outside the folder, caching a browser can rely
// on (files named by their content kept for a year, the rest revalidated by tag), large files
// whole to a slow reader, and the API answering as before on the same port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "server/BackendServer.h"
#include "server/HttpMessage.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/TempFolder.h"

namespace {

using Testing::TempFolder;

/// The backend on a SQLite store serving root, on a free port.
struct PageServer final {
    PageServer(const TempFolder& folder, const std::filesystem::path& root, int writeTimeoutMs = 5000)
        : store((folder / "server.sqlite3").string()) {
        Server::ServerOptions options;
        options.port = 0;
        options.basicAuthUser = "cubrik_user";
        options.basicAuthPassword = "local_dev";
        options.log = [](const std::string&) {};
        options.webRoot = root.string();
        options.http.writeTimeoutMs = writeTimeoutMs;
        server = std::make_unique<Server::BackendServer>(Server::BackendStore{store, store, store}, options);
        port = server->Bind();
        server->Start();
    }
    Server::SqliteBackendStore store;
    std::unique_ptr<Server::BackendServer> server;
    int port = -1;
};

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TEST(WebRoot, ThePagesFilesComeWithTheirTypesAndTheApiStaysOnTheSameOrigin) {
    TempFolder folder;
    const auto root = folder / "web";
    std::filesystem::create_directories(root);
    TempFolder::WriteFile(root / "index.html", "<!doctype html><title>Cubrik</title>");
    TempFolder::WriteFile(root / "cubrik-web.js", "var Module = {};");
    TempFolder::WriteFile(root / "cubrik-web.wasm", std::string("\0asm\1\0\0\0", 8));
    TempFolder::WriteFile(root / "cubrik-web.data", "data");
    TempFolder::WriteFile(folder / "secret.txt", "outside the web root");

    Server::SqliteBackendStore store((folder / "server.sqlite3").string());
    Server::ServerOptions options;
    options.port = 0;
    options.basicAuthUser = "cubrik_user";
    options.basicAuthPassword = "local_dev";
    options.log = [](const std::string&) {};
    options.webRoot = root.string();
    Server::BackendServer server(Server::BackendStore{store, store, store}, options);
    const int port = server.Bind();
    ASSERT_GT(port, 0);
    server.Start();

    httplib::Client client("127.0.0.1", port);
    struct Case {
        const char* path;
        int status;
        const char* type;  // the start of Content-Type; empty: not checked
    };
    const Case cases[] = {
        {"/", 200, "text/html"},
        {"/index.html", 200, "text/html"},
        {"/cubrik-web.js", 200, "text/javascript"},
        {"/cubrik-web.wasm", 200, "application/wasm"},
        {"/cubrik-web.data", 200, ""},
        {"/../secret.txt", 404, ""},
        {"/%2e%2e/secret.txt", 404, ""},
        {"/missing.js", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (*c.type) {
            EXPECT_EQ(reply->get_header_value("Content-Type").rfind(c.type, 0), 0u)
                << reply->get_header_value("Content-Type");
        }
        EXPECT_EQ(reply->body.find("outside the web root"), std::string::npos);
    }
    // A gzip twin goes to a client that takes gzip, under the original's type; others get the file.
    TempFolder::WriteFile(root / "cubrik-web.wasm.gz", "compressed");
    client.set_decompress(false);
    const auto zipped = client.Get("/cubrik-web.wasm", {{"Accept-Encoding", "gzip, deflate"}});
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(zipped->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(zipped->body, "compressed");
    const auto plain = client.Get("/cubrik-web.wasm", {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(plain->body, std::string("\0asm\1\0\0\0", 8));

    // An API call without credentials is refused as always, not answered by the file server.
    const auto api = client.Get("/scores/rank");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 401);
    server.Stop();
}

TEST(WebRoot, HashedNamesAreKeptForAYearAndTheRestIsRevalidatedByItsTag) {
    TempFolder folder;
    const auto root = folder / "web";
    std::filesystem::create_directories(root);
    TempFolder::WriteFile(root / "index.html", "<!doctype html><title>Cubrik</title>");
    TempFolder::WriteFile(root / "manifest.webmanifest", "{\"name\":\"Cubrik\"}");
    TempFolder::WriteFile(root / "service-worker.js", "self.addEventListener('fetch', () => {});");
    TempFolder::WriteFile(root / "cubrik-web.0123456789abcdef.wasm", std::string("\0asm\1\0\0\0", 8));
    TempFolder::WriteFile(root / "cubrik-web.0123456789abcdef.wasm.gz", "compressed");
    TempFolder::WriteFile(root / "cubrik-web.0123456789ABCDEF.js", "upper-case hex is no hash of ours");
    PageServer page(folder, root);
    ASSERT_GT(page.port, 0);
    httplib::Client client("127.0.0.1", page.port);
    client.set_decompress(false);

    constexpr const char* IMMUTABLE = "public, max-age=31536000, immutable";
    struct Case {
        const char* path;
        const char* acceptEncoding;
        const char* cacheControl;
        const char* type;
    };
    const Case cases[] = {
        {"/", "", "no-cache", "text/html"},
        {"/index.html", "gzip", "no-cache", "text/html"},
        {"/manifest.webmanifest", "", "no-cache", "application/manifest+json"},
        {"/service-worker.js", "", "no-cache", "text/javascript"},
        {"/cubrik-web.0123456789abcdef.wasm", "", IMMUTABLE, "application/wasm"},
        {"/cubrik-web.0123456789abcdef.wasm", "gzip", IMMUTABLE, "application/wasm"},
        {"/cubrik-web.0123456789ABCDEF.js", "", "no-cache", "text/javascript"},
    };
    std::vector<std::string> tags;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.acceptEncoding);
        httplib::Headers headers = {{"Accept-Encoding", *c.acceptEncoding ? c.acceptEncoding : "identity"}};
        const auto reply = client.Get(c.path, headers);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Cache-Control"), c.cacheControl);
        EXPECT_EQ(reply->get_header_value("Content-Type").rfind(c.type, 0), 0u)
            << reply->get_header_value("Content-Type");
        const std::string tag = reply->get_header_value("ETag");
        ASSERT_FALSE(tag.empty());
        tags.push_back(tag);
        // The tag the browser got back brings a 304 without a body, with the same caching.
        headers.emplace("If-None-Match", tag);
        const auto again = client.Get(c.path, headers);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304);
        EXPECT_EQ(again->body, "");
        EXPECT_EQ(again->get_header_value("ETag"), tag);
        EXPECT_EQ(again->get_header_value("Cache-Control"), c.cacheControl);
    }
    // The gzip twin is other bytes under its own tag, and both say that they vary.
    EXPECT_NE(tags[4], tags[5]);
    EXPECT_EQ(client.Get(cases[4].path)->get_header_value("Vary"), "Accept-Encoding");

    // A list of tags, a weak form and "*" match; another tag, or the same file changed, does not.
    const auto status = [&](const std::string& ifNoneMatch) {
        const auto reply = client.Get("/index.html", {{"If-None-Match", ifNoneMatch}});
        return reply ? reply->status : 0;
    };
    const std::string indexTag = tags[0];
    EXPECT_EQ(status("\"other\", " + indexTag), 304);
    EXPECT_EQ(status("W/" + indexTag), 304);
    EXPECT_EQ(status("*"), 304);
    EXPECT_EQ(status("\"other\""), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TempFolder::WriteFile(root / "index.html", "<!doctype html><title>Cubrik 2</title>");
    const auto changed = client.Get("/index.html", {{"If-None-Match", indexTag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "<!doctype html><title>Cubrik 2</title>");
    EXPECT_NE(changed->get_header_value("ETag"), indexTag);

    // HEAD tells the length of what GET would send.
    const auto head = client.Head("/cubrik-web.0123456789abcdef.wasm");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), "8");
    EXPECT_EQ(head->body, "");
}

TEST(WebRoot, ALargeFileReachesASlowReaderWholeAndKeepsTheConnectionServing) {
    TempFolder folder;
    const auto root = folder / "web";
    std::filesystem::create_directories(root);
    const std::string content = RandomBytes(12u << 20, 7);
    TempFolder::WriteFile(root / "cubrik-web.data", content);
    // The write time-out counts from the last piece taken, not from the start of the reply: the
    // reader takes the file in small pieces, paced to take a second longer than the time-out in
    // all. Each piece is taken within milliseconds, so only a stall of seconds could cut it.
    constexpr auto writeTimeout = std::chrono::milliseconds(3000);
    constexpr auto readingTime = writeTimeout + std::chrono::milliseconds(1000);
    PageServer page(folder, root, static_cast<int>(writeTimeout.count()));
    ASSERT_GT(page.port, 0);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int small = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(page.port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /cubrik-web.data HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string second = "GET /missing HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string received;
    char chunk[32 * 1024];
    std::size_t headEnd = std::string::npos;
    const auto start = std::chrono::steady_clock::now();
    while (headEnd == std::string::npos || received.size() < headEnd + 4 + content.size()) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        received.append(chunk, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos) headEnd = received.find("\r\n\r\n");
        if (headEnd == std::string::npos) continue;
        // Behind after a stall, the reader catches up rather than adding to it.
        const auto taken = static_cast<std::int64_t>(std::min(received.size() - headEnd - 4, content.size()));
        std::this_thread::sleep_until(start +
                                      std::chrono::milliseconds(readingTime.count() * taken /
                                                                static_cast<std::int64_t>(content.size())));
    }
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_NE(received.find("Content-Length: " + std::to_string(content.size())), std::string::npos);
    ASSERT_EQ(received.size(), headEnd + 4 + content.size()) << "the reply was cut";
    EXPECT_GT(std::chrono::steady_clock::now() - start, writeTimeout)
        << "the reply did not outlast the time-out";
    EXPECT_TRUE(received.compare(headEnd + 4, content.size(), content) == 0);
    ASSERT_EQ(::send(fd, second.data(), second.size(), MSG_NOSIGNAL), static_cast<ssize_t>(second.size()));
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(chunk, static_cast<std::size_t>(got)).rfind("HTTP/1.1 404", 0), 0u);
    ::close(fd);
}

TEST(WebRoot, ANameCarriesAContentHashOnlyInTheBuildsForm) {
    const std::pair<const char*, bool> cases[] = {
        {"cubrik-web.0123456789abcdef.wasm", true},
        {"fonts/subset.fedcba9876543210.ttf", true},
        {"cubrik-web.0123456789abcdef.wasm.gz", false},  // the twin is asked for by the plain name
        {"cubrik-web.0123456789ABCDEF.wasm", false},
        {"cubrik-web.0123456789abcde.wasm", false},
        {".0123456789abcdef.wasm", false},
        {"cubrik-web.0123456789abcdef.", false},
        {"0123456789abcdef.wasm", false},
        {"index.html", false},
    };
    for (const auto& [name, hashed] : cases) EXPECT_EQ(Server::CarriesContentHash(name), hashed) << name;
}

}  // namespace
