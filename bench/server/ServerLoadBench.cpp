// Load benchmark of cubrik-server's request path on loopback: 10,000 users, 90 % leaderboard
// reads and 10 % score uploads from 8 keep-alive connections, every request signed and checked
// as the game's would be. Prints requests per second and latency percentiles, for all requests
// and for each endpoint.
// Usage: cubrik_server_bench [--users N] [--connections N] [--requests-per-connection N]
//                            [--seconds S] [--port P] [--seed N]
// --seconds runs each connection for S seconds instead of a count of requests; --port has the
// server listen on P (0, the default, picks a free one) so other tools can watch it meanwhile.
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"
#include "server/BackendServer.h"
#include "server/SqliteBackendStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::Net::Crypto;
using Platform::Net::RequestSignature;

constexpr const char* USER = "bench_user_";
constexpr const char* PASSWORD = "bench_pass";
constexpr const char* RANK_KEYS[] = {"history_high_score", "history_sum_score", "today_high_score",
                                     "today_sum_score"};

struct Options final {
    int users = 10000;
    int connections = 8;
    int requestsPerConnection = 8000;
    int seconds = 0;
    int port = 0;
    unsigned seed = 1;
};

struct BenchUser final {
    std::string token, macKey;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--users")
            options.users = std::max(1, value);
        else if (name == "--connections")
            options.connections = std::max(1, value);
        else if (name == "--requests-per-connection")
            options.requestsPerConnection = std::max(1, value);
        else if (name == "--seconds")
            options.seconds = std::max(0, value);
        else if (name == "--port")
            options.port = std::clamp(value, 0, 65535);
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(value);
    }
    return options;
}

std::string Query(const BenchUser& user, const std::vector<std::pair<std::string, std::string>>& own) {
    const std::int64_t timestamp = Platform::Clock::Current().UnixSeconds();
    const std::string randomStr = Crypto::RandomGuid();
    const std::string mac = RequestSignature::Compute(RequestSignature::UserPrefix(user.token), timestamp,
                                                      randomStr, user.macKey);
    std::vector<std::pair<std::string, std::string>> params = {
        {"token", user.token},     {"timestamp", std::to_string(timestamp)},
        {"random_str", randomStr}, {"mac", mac},
        {"device_id", "bench"},    {"shumei_device_id", "bench"},
        {"app_channel", "bench"},  {"app_version", "1.2.0"},
        {"device_country", "us"}};
    params.insert(params.end(), own.begin(), own.end());
    std::string query;
    for (const auto& [key, value] : params) {
        query += query.empty() ? "?" : "&";
        query += key + "=" + value;  // every value here is URL-safe as it stands
    }
    return query;
}

std::vector<BenchUser> Seed(Server::SqliteBackendStore& store, const Options& options, std::mt19937& random) {
    std::vector<BenchUser> users;
    users.reserve(static_cast<std::size_t>(options.users));
    const std::string day = Server::BackendServer::DayKey("us", Platform::Clock::Current().UnixSeconds());
    std::uniform_int_distribution<std::int64_t> score(0, 2'000'000);
    for (int i = 0; i < options.users; ++i) {
        BenchUser user{Crypto::RandomGuid(), ""};
        const auto record = store.LoginDevice("bench-device-" + std::to_string(i),
                                              Crypto::Sha256Hex(user.token), Crypto::RandomGuid());
        user.macKey = record.macKey;
        const std::int64_t high = score(random);
        store.StoreScores(record.id, day, Server::ScoreUpload{high / 4, high * 3, high / 8, high});
        users.push_back(std::move(user));
    }
    return users;
}

double Percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0.0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

/// One line of figures: requests per second, p50, p99, max and how many took over 100 ms.
void PrintFigures(const char* what, std::vector<double> latencies, double seconds) {
    std::sort(latencies.begin(), latencies.end());
    const auto slow = latencies.end() - std::upper_bound(latencies.begin(), latencies.end(), 100.0);
    std::printf("%-8s %8zu requests  %7.0f/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  over 100 ms %td\n",
                what, latencies.size(), static_cast<double>(latencies.size()) / seconds,
                Percentile(latencies, 0.50), Percentile(latencies, 0.99),
                latencies.empty() ? 0.0 : latencies.back(), slow);
}

/// Each connection is a descriptor on both ends, all in this process.
void RaiseDescriptorLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    RaiseDescriptorLimit();
    Platform::Net::Crypto::InstallAsGuidSource();
    const auto folder =
        std::filesystem::temp_directory_path() / ("cubrik-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::mt19937 random(options.seed);
    int status = 0;
    {
        Server::SqliteBackendStore store((folder / "bench.sqlite3").string());
        const auto seedStart = Clock::now();
        const std::vector<BenchUser> users = Seed(store, options, random);
        const double seedSeconds = std::chrono::duration<double>(Clock::now() - seedStart).count();

        Server::ServerOptions serverOptions;
        serverOptions.port = options.port;
        serverOptions.basicAuthUser = USER;
        serverOptions.basicAuthPassword = PASSWORD;
        serverOptions.http.connectionsPerClient = options.connections + 8;
        serverOptions.log = [](const std::string&) {};
        serverOptions.requestsPerUser = 1 << 30;
        Server::BackendServer server(Server::BackendStore{store, store, store}, serverOptions);
        const int port = server.Bind();
        if (port < 0) {
            std::fputs("cannot bind a loopback port\n", stderr);
            return 1;
        }
        server.Start();

        // Per connection: read latencies, then upload latencies, in milliseconds.
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
        std::vector<std::vector<double>> uploadLatencies(static_cast<std::size_t>(options.connections));
        std::atomic<int> errors{0};
        std::vector<std::thread> clients;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::seconds(options.seconds);
        for (int c = 0; c < options.connections; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_basic_auth(USER, PASSWORD);
                std::mt19937 own(options.seed * 7919u + static_cast<unsigned>(c));
                std::uniform_int_distribution<int> pickUser(0, options.users - 1), pickKey(0, 3),
                    percent(0, 99);
                std::uniform_int_distribution<std::int64_t> score(0, 3'000'000);
                auto& reads = latencies[static_cast<std::size_t>(c)];
                auto& uploads = uploadLatencies[static_cast<std::size_t>(c)];
                for (int i = 0;
                     options.seconds > 0 ? Clock::now() < deadline : i < options.requestsPerConnection; ++i) {
                    const BenchUser& user = users[static_cast<std::size_t>(pickUser(own))];
                    const bool upload = percent(own) < 10;
                    const auto begin = Clock::now();
                    httplib::Result result =
                        upload
                            ? client.Post(("/scores" +
                                           Query(user, {{"today_sum_score", std::to_string(score(own))},
                                                        {"history_sum_score", std::to_string(score(own))}}))
                                              .c_str())
                            : client.Get(("/scores/rank" +
                                          Query(user, {{"rank_key", RANK_KEYS[pickKey(own)]}, {"page", "1"}}))
                                             .c_str());
                    (upload ? uploads : reads)
                        .push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                    if (!result || result->status != 200) ++errors;
                }
            });
        }
        for (auto& client : clients) client.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        server.Stop();

        std::vector<double> all, reads, uploads;
        for (const auto& mine : latencies) reads.insert(reads.end(), mine.begin(), mine.end());
        for (const auto& mine : uploadLatencies) uploads.insert(uploads.end(), mine.begin(), mine.end());
        all = reads;
        all.insert(all.end(), uploads.begin(), uploads.end());
        std::sort(all.begin(), all.end());
        const double total = static_cast<double>(all.size());
        std::printf("users %d (seeded in %.1f s), connections %d, requests %zu (90%% reads, 10%% uploads)\n",
                    options.users, seedSeconds, options.connections, all.size());
        std::printf("requests per second: %.0f\n", total / seconds);
        std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", Percentile(all, 0.50),
                    Percentile(all, 0.90), Percentile(all, 0.99), all.empty() ? 0.0 : all.back());
        PrintFigures("reads", reads, seconds);
        PrintFigures("uploads", uploads, seconds);
        std::printf("errors: %d\n", errors.load());
        status = errors.load() == 0 ? 0 : 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
