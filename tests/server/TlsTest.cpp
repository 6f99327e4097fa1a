// The backend over HTTPS (--tls-cert, --tls-key) with a certificate the test makes: the API
// answers a client that verifies the certificate, only TLS 1.2 and later with forward-secret
// suites are spoken, plain HTTP on the TLS port gets no HTTP reply, unusable key files stop
// the start with a clear reason, and plain HTTP on an address other than loopback warns at start.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"
#include "server/BackendServer.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using Platform::Net::Crypto;
using Platform::Net::RequestSignature;
using Testing::TempFolder;

// Used both in the server's options and in the login request; the two must agree for the login to
// succeed.
constexpr const char* USER = "cubrik_user";
constexpr const char* PASSWORD = "local_dev";

/// A self-signed certificate for 127.0.0.1 and its key, made by the openssl command.
struct Certificate final {
    // The name picks the pair of files, so a second certificate can sit in the same folder as the
    // first without overwriting it.
    explicit Certificate(const TempFolder& folder, const std::string& name = "server")
        : cert((folder / (name + ".crt")).string()), key((folder / (name + ".key")).string()) {
        // The address is given as a subjectAltName because OpenSSL's IP check looks there and not
        // at the common name. -nodes leaves the key without a passphrase, so it can be loaded with
        // nobody to ask.
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
            "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' 2>/dev/null";
        made = std::system(command.c_str()) == 0;
    }
    std::string cert, key;
    // Stays false when the command fails, which lets the fixture skip instead of failing on files
    // that do not exist.
    bool made = false;
};

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Without a receive limit, a server that accepts the connection and then says nothing would
    // hang the test.
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct TlsReply final {
    bool handshake = false;
    std::string version, cipher, reply;
};

/// One request over TLS with the protocol versions given, verifying the server against caFile.
TlsReply TlsRequest(int port, const std::string& caFile, int minVersion, int maxVersion,
                    const std::string& request) {
    // A failed connection or handshake returns this as it stands, with handshake false and the
    // strings empty.
    TlsReply result;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    SSL_CTX_set_min_proto_version(context.get(), minVersion);
    SSL_CTX_set_max_proto_version(context.get(), maxVersion);
    // The client offers old versions too, so that only the server's refusal stops them.
    SSL_CTX_set_security_level(context.get(), 0);
    // Level 0 is needed for the oldest protocol versions to be offered at all by newer OpenSSL
    // releases. This list governs TLS 1.2 and earlier; TLS 1.3 suites are configured separately.
    SSL_CTX_set_cipher_list(context.get(), "ALL:@SECLEVEL=0");
    SSL_CTX_load_verify_locations(context.get(), caFile.c_str(), nullptr);
    // With SSL_VERIFY_PEER a certificate that does not check out ends the handshake, so handshake
    // being true also means that the server was verified. The certificate is self-signed and so
    // serves as its own CA file.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    const int fd = Connect(port);
    if (fd < 0) return result;
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    // Must come before SSL_connect, since the address is compared while the handshake runs.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), "127.0.0.1");
    SSL_set_fd(ssl.get(), fd);
    if (SSL_connect(ssl.get()) == 1) {
        result.handshake = true;
        result.version = SSL_get_version(ssl.get());
        result.cipher = SSL_get_cipher_name(ssl.get());
        SSL_write(ssl.get(), request.data(), static_cast<int>(request.size()));
        char chunk[4096];
        // Stops once the headers have ended and a closing brace has arrived, which is enough for
        // the short JSON replies read here. Waiting for the end of the stream could last until the
        // receive timeout if the server keeps the connection open.
        for (int got; (got = SSL_read(ssl.get(), chunk, sizeof chunk)) > 0;) {
            result.reply.append(chunk, static_cast<std::size_t>(got));
            if (result.reply.find("\r\n\r\n") != std::string::npos &&
                result.reply.find('}') != std::string::npos)
                break;
        }
    }
    // OpenSSL's error queue belongs to the thread, so errors left by a refused handshake would
    // otherwise still be there during the next request. The socket is closed by hand because
    // SSL_set_fd does not hand over its ownership.
    ERR_clear_error();
    ::close(fd);
    return result;
}

std::string LoginRequest(const std::string& deviceId) {
    // Real time and a new random string on each call, so no request repeats an earlier one.
    const std::int64_t timestamp = Platform::Clock::Current().UnixSeconds();
    const std::string randomStr = Crypto::RandomGuid();
    // The signature covers an empty token, and the timestamp and random string that go into the
    // query below. Changing one of them in just one place would break the match.
    const std::string mac = RequestSignature::Compute("", timestamp, randomStr,
                                                      RequestSignature::BasicAuthMacKey(USER, PASSWORD));
    return "POST /tokens/device?token=&timestamp=" + std::to_string(timestamp) + "&random_str=" + randomStr +
           "&mac=" + mac + "&device_id=" + deviceId +
           "&shumei_device_id=sm&app_channel=c&app_version=1.2.0&device_country=us HTTP/1.1\r\nHost: "
           "127.0.0.1\r\nAuthorization: Basic " +
           Crypto::Base64Encode(std::string(USER) + ":" + PASSWORD) + "\r\nContent-Length: 0\r\n\r\n";
}

Server::ServerOptions Options(const Certificate& certificate) {
    Server::ServerOptions options;
    // Port 0 lets the system choose a free port; Bind returns the one it got.
    options.port = 0;
    options.basicAuthUser = USER;
    options.basicAuthPassword = PASSWORD;
    options.log = [](const std::string&) {};
    options.http.tlsCertFile = certificate.cert;
    options.http.tlsKeyFile = certificate.key;
    return options;
}

/// cubrik-server's start: the status when it ended by itself (-1 when it served until
/// stopped) and what it wrote to stderr.
std::pair<int, std::string> StartServer(const std::vector<std::string>& arguments) {
    // Two further negative results come from the helper itself: -2 when no pipe could be made and
    // -3 when the process was ended by a signal.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-2, ""};
    std::vector<std::string> words = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Built before the fork, so that the child has nothing to allocate between fork and exec. If
    // exec fails the child exits with 127, which is returned like any other status.
    const std::vector<char*> argv = Testing::ExecPointers(words);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char chunk[512];
    // Until it listens (or ends): everything said at start is said before that line.
    for (pollfd ready{pipeFds[0], POLLIN, 0};
         output.find("listening") == std::string::npos && ::poll(&ready, 1, 60'000) > 0;) {
        const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
        // A read of 0 means that the child has ended. That works because the parent closed its own
        // copy of the write end above; with it open, the pipe would never report its end.
        if (got <= 0) break;
        output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // A server that got as far as listening runs until told to stop, so it is ended here and then
    // waited for, which leaves no process behind for the next case.
    if (output.find("listening") != std::string::npos) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
        return {-1, output};
    }
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -3, output};
}

class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        Crypto::InstallAsGuidSource();
        if (!certificate.made) GTEST_SKIP() << "the openssl command could not make a certificate";
    }
    // Declared before the certificate, whose constructor already writes its files into this
    // folder.
    TempFolder folder;
    Certificate certificate{folder};
};

}  // namespace

TEST_F(Tls, TheApiAnswersOverHttpsInModernVersionsOnly) {
    // One SQLite store fills the three roles, and it is declared before the server so that it
    // outlives it.
    Server::SqliteBackendStore store((folder / "server.sqlite3").string());
    Server::BackendServer server(Server::BackendStore{store, store, store}, Options(certificate));
    const int port = server.Bind();
    ASSERT_GT(port, 0);
    server.Start();

    const TlsReply login = TlsRequest(port, certificate.cert, TLS1_2_VERSION, TLS1_3_VERSION,
                                      LoginRequest("a-device-id-0123456789"));
    ASSERT_TRUE(login.handshake);
    EXPECT_EQ(login.reply.rfind("HTTP/1.1 200", 0), 0u) << login.reply;
    EXPECT_NE(login.reply.find("\"token\""), std::string::npos) << login.reply;

    struct Case {
        const char* what;
        int minVersion, maxVersion;
        bool spoken;
    };
    // Equal minimum and maximum pin the client to a single version, so the handshake result tells
    // whether the server speaks exactly that one.
    const Case cases[] = {
        {"TLS 1.0", TLS1_VERSION, TLS1_VERSION, false},
        {"TLS 1.1", TLS1_1_VERSION, TLS1_1_VERSION, false},
        {"TLS 1.2", TLS1_2_VERSION, TLS1_2_VERSION, true},
        {"TLS 1.3", TLS1_3_VERSION, TLS1_3_VERSION, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TlsReply reply = TlsRequest(port, certificate.cert, c.minVersion, c.maxVersion,
                                          "GET /scores/rank HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(reply.handshake, c.spoken);
        if (!c.spoken) continue;
        // The request carries no credentials, so 401 is the right answer and shows that the API
        // itself replied through TLS. rfind with position 0 tests for a prefix.
        EXPECT_EQ(reply.reply.rfind("HTTP/1.1 401", 0), 0u) << reply.reply;
        // Suite names show the key exchange up to TLS 1.2 only. TLS 1.3 names such as
        // TLS_AES_128_GCM_SHA256 leave it out, so the prefix check would fail there.
        if (c.minVersion == TLS1_2_VERSION) {
            // Forward secrecy and an AEAD suite even where the client offers everything.
            EXPECT_EQ(reply.cipher.rfind("ECDHE-", 0), 0u) << reply.cipher;
            EXPECT_TRUE(reply.cipher.find("GCM") != std::string::npos ||
                        reply.cipher.find("CHACHA20") != std::string::npos)
                << reply.cipher;
        }
    }

    // Plain HTTP on the TLS port gets no HTTP reply.
    const int fd = Connect(port);
    ASSERT_GE(fd, 0);
    const std::string plain = "GET /scores/rank HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a
    // SIGPIPE that would kill the test program.
    ASSERT_GT(::send(fd, plain.data(), plain.size(), MSG_NOSIGNAL), 0);
    char chunk[512];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    // A TLS alert, a closed connection and a receive error are all acceptable here. The -1 of an
    // error is raised to 0 first, since as a size it would become an enormous length.
    EXPECT_EQ(std::string(chunk, static_cast<std::size_t>(std::max<ssize_t>(got, 0))).find("HTTP/"),
              std::string::npos);
    ::close(fd);
    server.Stop();
}

TEST_F(Tls, UnusableKeyFilesStopTheStartWithTheReason) {
    const Certificate other(folder, "other");
    ASSERT_TRUE(other.made);
    TempFolder::WriteFile(folder / "garbage.pem", "not a certificate");
    struct Case {
        const char* what;
        std::string cert, key, expected;
    };
    // Each case breaks one thing and names the words its message must contain. In the fourth, both
    // files are valid by themselves and just do not belong together.
    const Case cases[] = {
        {"missing certificate", (folder / "none.crt").string(), certificate.key, "TLS certificate"},
        {"garbage certificate", (folder / "garbage.pem").string(), certificate.key, "TLS certificate"},
        {"missing key", certificate.cert, (folder / "none.key").string(), "TLS key"},
        {"another certificate's key", certificate.cert, other.key, "the certificate's own key"},
        {"no key at all", certificate.cert, "", "both a certificate and a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server::SqliteBackendStore store((folder / "server.sqlite3").string());
        Server::ServerOptions options = Options(certificate);
        options.http.tlsCertFile = c.cert;
        options.http.tlsKeyFile = c.key;
        try {
            Server::BackendServer server(Server::BackendStore{store, store, store}, options);
            // Reached only if the constructor did not throw: bad files have to be refused there,
            // before Bind or Start is called.
            ADD_FAILURE() << "the server started";
        } catch (const std::exception& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.expected), std::string::npos) << failure.what();
        }
    }
    // cubrik-server says so and ends with status 1.
    const auto [status, output] = StartServer({"--port", "0", "--data-dir", (folder / "data").string(),
                                               "--tls-cert", certificate.cert, "--tls-key", other.key});
    // StartServer returns -1 for a server that came up, so 1 can only be the program's own exit
    // status.
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the certificate's own key"), std::string::npos) << output;
}

TEST_F(Tls, PlainHttpBeyondLoopbackWarnsAtStart) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool warns;
        const char* scheme;
    };
    // The warning needs both conditions, plain HTTP and an address beyond loopback. The first and
    // last cases each take one of them away.
    const Case cases[] = {
        {"plain on loopback", {"--listen", "127.0.0.1"}, false, "http://"},
        {"plain on every address", {"--listen", "0.0.0.0"}, true, "http://"},
        {"TLS on every address",
         {"--listen", "0.0.0.0", "--tls-cert", certificate.cert, "--tls-key", certificate.key},
         false,
         "https://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"--port", "0", "--data-dir", (folder / "data").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto [status, output] = StartServer(arguments);
        // Here -1 is the good result: the server reached its listening line and was then stopped.
        EXPECT_EQ(status, -1) << output;
        EXPECT_NE(output.find(std::string("listening on ") + c.scheme), std::string::npos) << output;
        // Comparing the two truth values checks both directions, so a warning that appears where
        // none is due fails as well as one that is missing.
        EXPECT_EQ(output.find("warning: plain HTTP") != std::string::npos, c.warns) << output;
    }
}
