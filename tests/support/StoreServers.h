// Throw-away PostgreSQL and Redis servers for the store tests and the bench: each in a fresh
// temporary folder on a free loopback port, started as a child process and stopped by its process
// id. PostgreSQL refuses to run as root, so under root (CI) initdb and postgres run as the
// `postgres` system user, or `nobody`, with the folder handed to that user. Redis keeps nothing
// on disk. Either can be stopped and started again on the same port and folder, as a store that
// goes away and comes back.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace Testing {

/// The deadline the tests give every store call, connecting included: a loaded machine can take
/// seconds to let a client in. A stopped store refuses at once, so the tests that stop one do not
/// wait it out; a ban waits it out once (for lookups under way), so it is not longer still.
inline constexpr std::chrono::milliseconds STORE_DEADLINE{5'000};

namespace StoreServerDetail {

/// A loopback port that was free a moment ago.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

/// Whether something on the loopback port answers a Redis PING.
inline bool AnswersPing(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    timeval timeout{0, 200'000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool answered = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::write(fd, "PING\r\n", 6) == 6) {
        char reply[8] = {};
        answered = ::read(fd, reply, sizeof reply - 1) >= 5 && std::string(reply).rfind("+PONG", 0) == 0;
    }
    ::close(fd);
    return answered;
}

/// The size of a file, 0 when it is missing.
inline std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

/// Whether the file holds text after its first from bytes.
inline bool FileHoldsAfter(const std::string& path, std::uintmax_t from, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string content = all.str();
    return content.size() > from && content.find(text, from) != std::string::npos;
}

/// The first of the names that is an executable file in one of the folders.
inline std::string FindProgram(const std::string& name, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

/// Starts argv as a child, as user (when not empty), with its output appended to logPath.
inline pid_t Spawn(std::vector<std::string> argv, const passwd* user, const std::string& logPath) {
    const std::vector<char*> args = ExecPointers(argv);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (user) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
            ::_exit(126);
    }
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::close(log);
    }
    // The caller's folder may be closed to the user the child now runs as.
    if (::chdir("/") != 0) ::_exit(126);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, 0);
    ::execv(args[0], args.data());
    ::_exit(127);
}

inline void StopChild(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

/// How long a store may take to come up on a loaded machine; one that takes longer is broken.
inline constexpr auto START_PATIENCE = std::chrono::seconds(60);

/// Whether the child has ended (reaped then, and pid set to -1).
inline bool Ended(pid_t& pid) {
    int status = 0;
    if (pid <= 0) return true;
    if (::waitpid(pid, &status, WNOHANG) != pid) return false;
    pid = -1;
    return true;
}

inline std::string MakeFolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace StoreServerDetail

/// PostgreSQL 15 (Debian's) in a temporary cluster; a superuser "cubrik" with trust on loopback.
class PostgresServer final {
public:
    /// durable: keep fsync (the bench); tests turn it off for speed.
    explicit PostgresServer(bool durable = false) : _durable(durable) {
        using namespace StoreServerDetail;
        std::vector<std::string> folders = {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin",
                                            "/usr/lib/postgresql/15/bin"};
        _initdb = FindProgram("initdb", folders);
        _postgres = FindProgram("postgres", folders);
        if (_initdb.empty() || _postgres.empty()) {
            _skip = "PostgreSQL is not installed (no initdb and postgres under /usr/lib/postgresql)";
            return;
        }
        if (::geteuid() == 0) {
            _user = ::getpwnam("postgres");
            if (!_user) _user = ::getpwnam("nobody");
            if (!_user) {
                _skip = "running as root and no unprivileged user (postgres, nobody) to run PostgreSQL as";
                return;
            }
        }
        _folder = MakeFolder("cubrik-pg");
        if (_folder.empty() || (_user && ::chown(_folder.c_str(), _user->pw_uid, _user->pw_gid) != 0)) {
            _skip = "cannot make a folder for PostgreSQL";
            return;
        }
        ::chmod(_folder.c_str(), 0700);
        pid_t init = Spawn({_initdb, "-D", _folder + "/data", "-U", "cubrik", "-A", "trust", "-E", "UTF8",
                            "--locale=C", "--no-sync"},
                           _user, _folder + "/initdb.log");
        int status = 0;
        ::waitpid(init, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            _skip = "initdb failed (see " + _folder + "/initdb.log)";
            return;
        }
        // The port was free a moment ago; another process may have taken it since.
        for (int attempt = 0; attempt < 3; ++attempt) {
            _port = FreePort();
            if (Start()) break;
            Stop();
        }
        if (_pid <= 0) _skip = "PostgreSQL did not start (see " + _folder + "/postgres.log)";
    }
    ~PostgresServer() {
        Stop();
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// Why the server cannot run here; empty when it runs.
    const std::string& SkipReason() const { return _skip; }
    int Port() const { return _port; }
    std::string ConnInfo() const {
        return "host=127.0.0.1 port=" + std::to_string(_port) + " user=cubrik dbname=postgres";
    }

    /// Starts (again) on the same port and folder; true once it answers.
    bool Start() {
        using namespace StoreServerDetail;
        if (_pid > 0) return true;
        std::vector<std::string> argv = {_postgres,
                                         "-D",
                                         _folder + "/data",
                                         "-p",
                                         std::to_string(_port),
                                         "-k",
                                         _folder,
                                         "-c",
                                         "listen_addresses=127.0.0.1",
                                         "-c",
                                         "synchronous_commit=off"};
        // Tests run many clusters at once, so theirs are small; the bench gets room for its load.
        for (const char* option : {_durable ? "max_connections=400" : "max_connections=60",
                                   _durable ? "shared_buffers=512MB" : "shared_buffers=32MB"}) {
            argv.push_back("-c");
            argv.push_back(option);
        }
        if (!_durable) {
            for (const char* option : {"fsync=off", "full_page_writes=off"}) {
                argv.push_back("-c");
                argv.push_back(option);
            }
        }
        const std::string log = _folder + "/postgres.log";
        const auto before = FileSize(log);
        _pid = Spawn(argv, _user, log);
        const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
        while (std::chrono::steady_clock::now() < deadline) {
            if (FileHoldsAfter(log, before, "ready to accept connections")) return true;
            if (Ended(_pid)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    /// Fast shutdown by process id: open sessions are cut.
    void Stop() { StoreServerDetail::StopChild(_pid, SIGINT); }

private:
    bool _durable;
    std::string _initdb, _postgres, _folder, _skip;
    passwd* _user = nullptr;
    int _port = -1;
    pid_t _pid = -1;
};

/// redis-server on a free port, without persistence unless given its options ("--appendonly",
/// "yes", ...); a restart keeps the port and the folder, so a persisting one reads its files again.
class RedisServer final {
public:
    explicit RedisServer(std::vector<std::string> persistence = {"--save", "", "--appendonly", "no"})
        : _persistence(std::move(persistence)) {
        using namespace StoreServerDetail;
        _binary = FindProgram("redis-server", {"/usr/bin", "/usr/local/bin", "/usr/sbin"});
        if (_binary.empty()) {
            _skip = "Redis is not installed (no redis-server)";
            return;
        }
        _folder = MakeFolder("cubrik-redis");
        // The port was free a moment ago; another process may have taken it since.
        for (int attempt = 0; !_folder.empty() && attempt < 3; ++attempt) {
            _port = FreePort();
            if (Start()) break;
            Stop();
        }
        if (_pid <= 0) _skip = "redis-server did not start (see " + _folder + "/redis.log)";
    }
    ~RedisServer() {
        Stop();
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    const std::string& SkipReason() const { return _skip; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

    /// Starts (again, empty) on the same port; true once it answers.
    bool Start() {
        using namespace StoreServerDetail;
        if (_pid > 0) return true;
        std::vector<std::string> argv = {_binary, "--port", std::to_string(_port), "--bind", "127.0.0.1",
                                         "--dir", _folder,  "--daemonize",         "no",     "--maxclients",
                                         "10000"};
        argv.insert(argv.end(), _persistence.begin(), _persistence.end());
        const std::string log = _folder + "/redis.log";
        const auto before = FileSize(log);
        _pid = Spawn(argv, nullptr, log);
        const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
        while (std::chrono::steady_clock::now() < deadline) {
            // Only once it says it listens is what answers on the port this one.
            if (FileHoldsAfter(log, before, "accept connections") && AnswersPing(_port)) return true;
            if (Ended(_pid)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    void Stop() { StoreServerDetail::StopChild(_pid, SIGTERM); }

private:
    std::vector<std::string> _persistence;
    std::string _binary, _folder, _skip;
    int _port = -1;
    pid_t _pid = -1;
};

}  // namespace Testing
