// The local backend, cubrik-server, in a child process on a free loopback port for a test; stopped
// with SIGTERM when the object goes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace Testing {

/// cubrik-server in a child process, stopped with SIGTERM at the end.
class ServerProcess final {
public:
    // Returns once the child has announced its port on stderr, which goes into the pipe, or
    // ReadPort has given up and Port() is -1.
    explicit ServerProcess(const std::string& dataDir) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            const std::string binary = std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server";
            ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--data-dir", dataDir.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // With the parent's write end closed, a child that exits early, even at a failed exec,
        // ends the read with -1.
        _port = ReadPort(pipeFds[0]);
        ::close(pipeFds[0]);
    }
    ~ServerProcess() {
        // After a failed pipe or fork _pid is -1, which kill would take as every process it may
        // signal.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
    }
    int Port() const { return _port; }

private:
    static int ReadPort(int fd) {
        static const std::string marker = "listening on http://127.0.0.1:";
        std::string text;
        for (;;) {
            const auto at = text.find(marker);
            // A read may stop inside the number: "41" without its '/' is not taken, and the loop
            // reads on until "41873/" gives 41873.
            const auto end = at == std::string::npos ? at : text.find('/', at + marker.size());
            if (end != std::string::npos)
                return std::stoi(text.substr(at + marker.size(), end - at - marker.size()));
            pollfd ready{fd, POLLIN, 0};
            char chunk[512];
            // The ten seconds start anew for each chunk, so they do not bound the whole wait.
            if (::poll(&ready, 1, 10000) <= 0) return -1;
            const ssize_t got = ::read(fd, chunk, sizeof(chunk));
            if (got <= 0) return -1;
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t _pid = -1;
    int _port = -1;
};

}  // namespace Testing
