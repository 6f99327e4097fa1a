// The game binary headless in a child process that the test keeps running while it looks on:
// it waits for a file the script writes (a dump), then kills the game or lets it end. Killed
// with SIGKILL, as a phone kills an app in the background; the data folder stays as the kill
// left it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace Testing {

/// The other ends of the game's standard input and output, for a test that plays its host over
/// them; the test owns both descriptors.
struct HostPipes {
    int toGame = -1;
    int fromGame = -1;
};

class GameProcess final {
public:
    /// Runs cubrik --headless on dir/NAME.script with dir/data as the data folder, the seed and
    /// clock of RunCubrik; stderr goes to dir/NAME.stderr. Given pipes, the game's stdin and
    /// stdout are pipes whose other ends are left there.
    GameProcess(const std::filesystem::path& dir, const std::string& name, const std::string& script,
                std::vector<std::string> extra = {}, HostPipes* pipes = nullptr)
        : _stderr(dir / (name + ".stderr")) {
        const std::filesystem::path scriptFile = dir / (name + ".script");
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik",
                                         "--headless",
                                         "--script",
                                         scriptFile.string(),
                                         "--seed",
                                         "7",
                                         "--clock",
                                         "2026-03-07T23:50:00Z",
                                         "--data-dir",
                                         (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (pipes && (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)) return;
        const std::vector<char*> argv = ExecPointers(args);
        const std::string errorsPath = _stderr.string();
        _pid = ::fork();
        if (_pid != 0) {
            if (!pipes) return;
            ::close(in[0]);
            ::close(out[1]);
            *pipes = {in[1], out[0]};
            return;
        }
        if (pipes) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
        }
        // As a launcher starts it, whatever the test ignores (an ignored signal outlives exec).
        ::signal(SIGPIPE, SIG_DFL);
        const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) ::dup2(errors, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ~GameProcess() { Kill(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Waits until file holds a whole JSON document (a dump is written in one go, but a reader
    /// may catch it half-way) or the game has ended; the document, or null.
    nlohmann::json WaitForJson(const std::filesystem::path& file, double seconds = 120) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            auto document = nlohmann::json::parse(text.str(), nullptr, false);
            if (!document.is_discarded()) return document;
            if (Ended()) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }
    /// Sends the signal (SIGTERM, SIGINT, SIGHUP ...) to the game while it runs.
    void Signal(int number) {
        if (_pid > 0 && !Ended()) ::kill(_pid, number);
    }
    /// SIGKILL, then reaps the process; nothing when it has already ended.
    void Kill() {
        if (_pid <= 0 || Ended()) return;
        ::kill(_pid, SIGKILL);
        Wait();
    }
    /// Waits for the end; the exit status, -1 when killed by a signal.
    int Wait() {
        if (_pid > 0 && !_reaped) {
            ::waitpid(_pid, &_status, 0);
            _reaped = true;
        }
        return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
    }
    std::string Errors() const {
        std::ifstream in(_stderr);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    bool Ended() {
        if (_reaped) return true;
        if (::waitpid(_pid, &_status, WNOHANG) == _pid) _reaped = true;
        return _reaped;
    }

    std::filesystem::path _stderr;
    pid_t _pid = -1;
    int _status = 0;
    bool _reaped = false;
};

}  // namespace Testing
