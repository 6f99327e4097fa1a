// The host's end of the line protocol in a test: JSON lines read from the game and written to
// it, over one socket or a pair of pipes. Either direction can be closed alone, as a host that
// stops reading or goes away would.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

namespace Testing {

class HostLineEnd final {
public:
    /// Reads the game's lines from readFd and writes to writeFd (the same for a socket); owns both.
    HostLineEnd(int readFd, int writeFd) : _read(readFd), _write(writeFd) {}
    explicit HostLineEnd(int socket) : HostLineEnd(socket, socket) {}
    ~HostLineEnd() {
        CloseRead();
        CloseWrite();
    }
    HostLineEnd(const HostLineEnd&) = delete;
    HostLineEnd& operator=(const HostLineEnd&) = delete;

    /// The next line as JSON; null after `seconds` of silence or when the game hangs up.
    nlohmann::ordered_json Read(int seconds = 60) {
        for (;;) {
            const auto end = _buffer.find('\n');
            if (end != std::string::npos) {
                const std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                return nlohmann::ordered_json::parse(line, nullptr, false);
            }
            pollfd fd{_read, POLLIN, 0};
            if (_read < 0 || ::poll(&fd, 1, seconds * 1000) <= 0) return nullptr;
            char chunk[4096];
            const ssize_t got = ::read(_read, chunk, sizeof(chunk));
            if (got <= 0) return nullptr;
            _buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    /// False when the line could not be written whole.
    bool Write(const nlohmann::ordered_json& message) {
        const std::string line = message.dump() + "\n";
        return _write >= 0 && ::write(_write, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    /// Stops reading: the game's later writes find no reader.
    void CloseRead() { Close(_read, SHUT_RD); }
    /// Hangs up the game's input: it reads the end of its lines.
    void CloseWrite() { Close(_write, SHUT_WR); }

private:
    // A socket is one descriptor for both ways: each way is shut alone, and it is closed once
    // neither is left.
    void Close(int& fd, int how) {
        if (fd < 0) return;
        const bool socket = _read == _write;
        if (socket) ::shutdown(fd, how);
        const int last = fd;
        fd = -1;
        if (!socket || (_read < 0 && _write < 0)) ::close(last);
    }

    int _read;
    int _write;
    std::string _buffer;
};

}  // namespace Testing
