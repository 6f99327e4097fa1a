// The local backend, cubrik-server, in a child process on a free loopback port for a test (or on a
// port chosen beforehand, for a backend that comes up after its client); stopped with SIGTERM when
// the object goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace Testing {

/// cubrik-server in a child process, stopped with SIGTERM at the end.
class ServerProcess final {
public:
    /// port 0: one the system picks.
    explicit ServerProcess(const std::string& dataDir, int port = 0) {
        const std::string portText = std::to_string(port);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        std::vector<std::string> argv = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server", "--port",
                                         portText, "--data-dir", dataDir};
        const std::vector<char*> args = ExecPointers(argv);
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        _port = ReadPort(pipeFds[0]);
        ::close(pipeFds[0]);
    }
    ~ServerProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
    }
    int Port() const { return _port; }

    /// A loopback port free at the time of asking, for a server to be started on it later.
    static int FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

private:
    static int ReadPort(int fd) {
        static const std::string marker = "listening on http://127.0.0.1:";
        std::string text;
        for (;;) {
            const auto at = text.find(marker);
            const auto end = at == std::string::npos ? at : text.find('/', at + marker.size());
            if (end != std::string::npos)
                return std::stoi(text.substr(at + marker.size(), end - at - marker.size()));
            pollfd ready{fd, POLLIN, 0};
            char chunk[512];
            // A loaded machine may take long to start it and reach its stores; one that hangs is a fault.
            if (::poll(&ready, 1, 60'000) <= 0) return -1;
            const ssize_t got = ::read(fd, chunk, sizeof(chunk));
            if (got <= 0) return -1;
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t _pid = -1;
    int _port = -1;
};

}  // namespace Testing
