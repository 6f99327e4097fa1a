// cubrik-server: the local backend. Reads the deployment settings (the data folder's
// settings.json or --settings FILE, then CUBRIK_* variables), opens its stores (the SQLite file in
// the data folder, or PostgreSQL and Redis shared with other server processes) and serves on
// 127.0.0.1 (or the --listen address) until SIGINT or SIGTERM; --web-root DIR also serves the
// game's page from DIR at "/"; --tls-cert and --tls-key serve HTTPS. A store that cannot be
// reached, or a certificate that cannot be used, ends it at start with status 1.
// `cubrik-server admin COMMAND` runs one operator command on the same stores and exits.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/DeploymentSettings.h"
#include "platform/net/Crypto.h"
#include "server/AdminCommand.h"
#include "server/BackendServer.h"
#include "server/StoreSettings.h"

namespace {

struct Options final {
    std::string dataDir;
    std::string settingsFile;
    int port = -1;
    int connectionsPerClient = 64;
    bool verbose = false;
    std::string webRoot;
    std::string listen = "127.0.0.1";
    std::string tlsCert;
    std::string tlsKey;
};

int Usage() {
    std::fputs(
        "usage: cubrik-server [--data-dir DIR] [--settings FILE] [--port N] [--connections-per-client N]"
        " [--verbose]\n"
        "                     [--web-root DIR] [--listen ADDRESS] [--tls-cert FILE --tls-key FILE]\n"
        "       cubrik-server admin [--data-dir DIR] [--settings FILE] COMMAND\n",
        stderr);
    return 2;
}

int AdminUsage() {
    std::fprintf(stderr,
                 "usage: cubrik-server admin [--data-dir DIR] [--settings FILE] COMMAND\ncommands:\n%s",
                 Server::AdminCommand::Usage());
    return 2;
}

/// 0..most, or -2 for anything else.
int ParseNumber(std::string_view text, int most) {
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size() && number >= 0 && number <= most ? number
                                                                                                  : -2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data-dir" && hasValue)
            options.dataDir = argv[++i];
        else if (arg == "--settings" && hasValue)
            options.settingsFile = argv[++i];
        else if (arg == "--port" && hasValue)
            options.port = ParseNumber(argv[++i], 65535);  // 0 picks a free port
        else if (arg == "--connections-per-client" && hasValue)
            options.connectionsPerClient = ParseNumber(argv[++i], 100000);
        else if (arg == "--web-root" && hasValue)
            options.webRoot = argv[++i];
        else if (arg == "--listen" && hasValue)
            options.listen = argv[++i];
        else if (arg == "--tls-cert" && hasValue)
            options.tlsCert = argv[++i];
        else if (arg == "--tls-key" && hasValue)
            options.tlsKey = argv[++i];
        else if (arg == "--verbose")
            options.verbose = true;
        else
            return false;
    }
    return (options.port == -1 || (options.port >= 0 && options.port <= 65535)) &&
           options.connectionsPerClient > 0 && options.tlsCert.empty() == options.tlsKey.empty();
}

/// 127.0.0.0/8 and ::1: nothing there crosses a network.
bool IsLoopback(const std::string& address) {
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

/// The data folder made ready (options.dataDir becomes its path) and the settings read; false
/// with the reason printed.
bool LoadSettings(Options& options, Platform::DeploymentSettings& settings) {
    const auto folder = Platform::DataFolder::Prepare(
        options.dataDir.empty() ? std::nullopt : std::optional<std::string>(options.dataDir));
    if (!folder) {
        std::fprintf(stderr, "cubrik-server: %s\n", folder.ErrorMessage().c_str());
        return false;
    }
    options.dataDir = folder.Value().string();
    std::string error;
    const std::string settingsFile = options.settingsFile.empty()
                                         ? options.dataDir + "/" + std::string(settings.SETTINGS_FILE_NAME)
                                         : options.settingsFile;
    if (!settings.LoadFile(settingsFile, error) || !settings.ApplyEnvironment(error)) {
        std::fprintf(stderr, "cubrik-server: bad settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// Who runs an admin command, for the record of actions: the user behind sudo, else the login.
std::string OperatorName() {
    for (const char* name : {"SUDO_USER", "USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "uid " + std::to_string(::getuid());
}

int Admin(int argc, char** argv) {
    Options options;
    int first = 2;
    for (; first < argc; ++first) {
        const std::string_view arg = argv[first];
        if ((arg == "--data-dir" || arg == "--settings") && first + 1 < argc) {
            (arg == "--data-dir" ? options.dataDir : options.settingsFile) = argv[++first];
        } else if (arg.starts_with("--")) {
            return AdminUsage();
        } else {
            break;
        }
    }
    if (first >= argc) return AdminUsage();
    Platform::DeploymentSettings settings;
    if (!LoadSettings(options, settings)) return 1;
    try {
        Server::OpenStores stores(Server::StoreSettings::From(settings, options.dataDir));
        Server::BackendStore bundle = stores.Bundle();
        Server::AdminCommand command({bundle.users, bundle.boards, stores.Admin()}, OperatorName(), std::cout,
                                     std::cerr);
        const int status = command.Run(std::vector<std::string>(argv + first, argv + argc),
                                       Platform::Clock::Current().UnixSeconds());
        if (status == 2) AdminUsage();
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cubrik-server admin: the store is unavailable: %s\n", failure.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "admin") return Admin(argc, argv);
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    Platform::DeploymentSettings settings;
    if (!LoadSettings(options, settings)) return 1;
    std::error_code ec;
    if (!options.webRoot.empty() && !std::filesystem::is_directory(options.webRoot, ec)) {
        std::fprintf(stderr, "cubrik-server: --web-root %s is not a folder\n", options.webRoot.c_str());
        return 1;
    }
    Platform::Net::Crypto::InstallAsGuidSource();
    const bool debug = settings.Get("SERVER_ENVIRONMENT") == "debug";
    Server::ServerOptions serverOptions;
    // Loopback unless asked otherwise (a phone on the same network opening the page).
    serverOptions.host = options.listen;
    serverOptions.port = options.port >= 0 ? options.port : settings.Port();
    serverOptions.basicAuthUser =
        settings.Get(debug ? "BASIC_AUTH_USERNAME_DEBUG" : "BASIC_AUTH_USERNAME_PRODUCTION");
    serverOptions.basicAuthPassword =
        settings.Get(debug ? "BASIC_AUTH_PASSWORD_DEBUG" : "BASIC_AUTH_PASSWORD_PRODUCTION");
    serverOptions.verbose = options.verbose;
    const Server::StoreSettings storeSettings = Server::StoreSettings::From(settings, options.dataDir);
    serverOptions.requestsPerUser = storeSettings.requestsPerUser;
    serverOptions.requestsPerAddress = storeSettings.requestsPerAddress;
    serverOptions.loginsPerAddress = storeSettings.loginsPerAddress;
    serverOptions.accountsPerAddress = storeSettings.accountsPerAddress;
    serverOptions.trustedProxies = storeSettings.trustedProxies;
    serverOptions.threads = storeSettings.handlerThreads;
    serverOptions.http.connectionsPerClient = options.connectionsPerClient;
    serverOptions.webRoot = options.webRoot;
    serverOptions.http.tlsCertFile = options.tlsCert;
    serverOptions.http.tlsKeyFile = options.tlsKey;
    const bool tls = !options.tlsCert.empty();

    // The request threads must not take the stop signals; this thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // Every open connection is a descriptor; the usual soft limit of 1024 would cap the crowd.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        Server::OpenStores stores(storeSettings);
        Server::BackendServer server(stores.Bundle(), serverOptions);
        const int port = server.Bind();
        if (port < 0) {
            std::fprintf(stderr, "cubrik-server: cannot listen on %s:%d\n", serverOptions.host.c_str(),
                         serverOptions.port);
            return 1;
        }
        if (!tls && !IsLoopback(serverOptions.host)) {
            std::fprintf(
                stderr,
                "cubrik-server: warning: plain HTTP on %s: the Basic pair, tokens and MACs cross the "
                "network in clear; serve HTTPS (--tls-cert, --tls-key) or put a TLS proxy in front "
                "(docs/deploy.md)\n",
                serverOptions.host.c_str());
        }
        server.Start();
        std::fprintf(stderr, "cubrik-server: listening on %s://%s:%d/ (stores: %s)\n", tls ? "https" : "http",
                     serverOptions.host.c_str(), port, stores.Description().c_str());
        int received = 0;
        sigwait(&stopSignals, &received);
        std::fprintf(stderr, "cubrik-server: stopping\n");
        server.Stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cubrik-server: cannot start: %s\n", failure.what());
        return 1;
    }
    return 0;
}
