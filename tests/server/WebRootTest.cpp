// The backend serving the game's page beside its API (--web-root): the page's files at "/" with
// the types a browser needs to run them, nothing outside the folder, and the API answering as
// before on the same port.
#include <gtest/gtest.h>

#include <httplib.h>

#include "server/BackendServer.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/TempFolder.h"

namespace {

using Testing::TempFolder;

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

}  // namespace
