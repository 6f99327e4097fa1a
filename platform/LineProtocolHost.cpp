// Posted calls go out from the writer thread in the order they were made, also those posted just before the
// end; the reader turns each line into a queued callback, and a closed pipe marks the host gone for good.
#include "platform/LineProtocolHost.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/Log.h"

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

// One send may take only part of the data, so the loop moves on by what was written: of 10 bytes
// with 4 taken, 6 go in the next round. False leaves errno from the failed call for the caller's
// message.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        // send works only on sockets; for a pipe or a terminal, such as stdout, it fails with
        // ENOTSOCK and plain write takes over. MSG_NOSIGNAL does not cover write, which is why
        // UiLoop blocks SIGPIPE.
        if (written < 0 && errno == ENOTSOCK) written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

LineProtocolHost::LineProtocolHost(int readFd, int writeFd, bool ownsDescriptors)
    : _readFd(readFd), _writeFd(writeFd), _ownsDescriptors(ownsDescriptors) {
    if (::pipe2(_wake, O_CLOEXEC) != 0) _wake[0] = _wake[1] = -1;
    // The threads start in the body, once every member is initialized and the wake pipe is in
    // place, because both loops use them at once.
    _ui = std::thread([this] { UiLoop(); });
    _reader = std::thread([this] { ReaderLoop(); });
}

// The order matters: raise the flag, wake both threads, join them, and only then close the
// descriptors they were using. The join of the writer waits until UiLoop has emptied the queue.
LineProtocolHost::~LineProtocolHost() {
    {
        std::lock_guard guard(_taskMutex);
        // Set under the mutex so that UiLoop cannot test its wait condition, miss the change and
        // then sleep through the notification.
        _stopping = true;
    }
    _taskReady.notify_all();
    if (_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(_wake[1], &byte, 1);
    }
    _ui.join();
    _reader.join();
    for (int fd : _wake) {
        if (fd >= 0) ::close(fd);
    }
    if (_ownsDescriptors) {
        ::close(_readFd);
        // ConnectUnixSocket passes one descriptor for both directions; closing it twice could
        // close an unrelated one that got the same number in between.
        if (_writeFd != _readFd) ::close(_writeFd);
    }
}

std::unique_ptr<LineProtocolHost> LineProtocolHost::OverStandardStreams() {
    return std::make_unique<LineProtocolHost>(STDIN_FILENO, STDOUT_FILENO, false);
}

std::unique_ptr<LineProtocolHost> LineProtocolHost::ConnectUnixSocket(const std::string& path,
                                                                      std::string& error) {
    sockaddr_un address{};
    // The >= keeps one byte for the terminating zero, which the zero-initialized address already
    // supplies. With Linux's 108-byte sun_path, the longest accepted path is 107 bytes.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = "host socket path is empty or too long: " + path;
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return nullptr;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = "cannot connect to the host socket " + path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<LineProtocolHost>(fd, fd, true);
}

// Tasks offered after the destructor has raised _stopping are dropped; those accepted before it
// still run, since UiLoop returns only when the queue is empty.
void LineProtocolHost::Post(std::function<void()> task) {
    {
        std::lock_guard guard(_taskMutex);
        if (_stopping) return;
        _tasks.push_back(std::move(task));
    }
    _taskReady.notify_one();
}

void LineProtocolHost::UiLoop() {
    // A host that closed a pipe must end the link, not the game: blocked here, the SIGPIPE of a
    // write to it stays with this thread and the write reports EPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        // Taken from the queue under the lock but run without it, so a task may itself call Post,
        // as a receiver making a host call does, without deadlocking on _taskMutex.
        std::function<void()> task;
        {
            std::unique_lock lock(_taskMutex);
            _taskReady.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            // Calls posted before the end still go out, in order.
            if (_tasks.empty()) return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        // A receiver that throws must not take the process with it.
        try {
            task();
        } catch (const std::exception& e) {
            Log::Write(std::string("Host link: a task on the host thread failed: ") + e.what());
        } catch (...) {
            Log::Write("Host link: a task on the host thread failed");
        }
    }
}

// Reached only through posted tasks, so UiLoop's thread is the sole writer and lines never
// interleave.
void LineProtocolHost::WriteLine(const std::string& line) {
    if (_closed.load()) return;
    const std::string framed = line + "\n";
    if (!WriteAll(_writeFd, framed.data(), framed.size()))
        MarkClosed(std::string("write failed: ") + std::strerror(errno));
}

void LineProtocolHost::MarkClosed(const std::string& why) {
    // The reader and the writer can both get here; exchange returns the old value, so only the
    // first reason is logged.
    if (!_closed.exchange(true)) Log::Write("Host link closed: " + why);
}

// The line is built on the caller's thread and the task holds its own copy, so args need not
// outlive the call. Arguments that are not an array are sent as an empty one.
void LineProtocolHost::CallNative(const std::string& methodName, const Json& args) {
    Json message = Json::object();
    message["type"] = "call";
    message["method"] = methodName;
    message["args"] = args.is_array() ? args : Json::array();
    // Compact output escapes line breaks inside strings, which keeps one message on one line. The
    // replace handler substitutes invalid UTF-8 where the default would throw.
    Post([this, line = message.dump(-1, ' ', false, Json::error_handler_t::replace)] { WriteLine(line); });
}

void LineProtocolHost::ObtainRemoteConfig(const std::string& key,
                                          std::function<void(std::optional<std::string>)> onAnswer) {
    std::int64_t id = 0;
    {
        std::lock_guard guard(_queryMutex);
        id = _nextQueryId++;
        // The receiver is registered before the question is posted, so even an immediate answer
        // finds it under its id.
        _queries.emplace(id, std::move(onAnswer));
    }
    Json message = Json::object();
    message["type"] = "remote_config";
    message["id"] = id;
    message["key"] = key;
    Post([this, line = message.dump(-1, ' ', false, Json::error_handler_t::replace)] { WriteLine(line); });
}

std::vector<HostCallback> LineProtocolHost::TakeCallbacks() {
    std::lock_guard guard(_callbackMutex);
    std::vector<HostCallback> taken;
    taken.swap(_callbacks);
    return taken;
}

// The locks are taken one after another, never nested, so the sum is not one instant's snapshot. A
// query whose line is still queued counts twice, as a task and as a query; a task already running
// is not counted.
std::size_t LineProtocolHost::Pending() const {
    std::size_t pending = 0;
    {
        std::lock_guard guard(_taskMutex);
        pending += _tasks.size();
    }
    {
        std::lock_guard guard(_callbackMutex);
        pending += _callbacks.size();
    }
    // A host that has gone answers nothing more.
    if (!_closed.load()) {
        std::lock_guard guard(_queryMutex);
        pending += _queries.size();
    }
    return pending;
}

// An exception leaving the reader thread would end the process, so one bad line costs only itself.
void LineProtocolHost::HandleLineSafely(const std::string& line) {
    try {
        HandleLine(line);
    } catch (const std::exception& e) {
        Log::Write(std::string("Host line ignored: ") + e.what());
    } catch (...) {
        Log::Write("Host line ignored: it could not be handled");
    }
}

void LineProtocolHost::HandleLine(const std::string& line) {
    if (line.empty()) return;
    // With exceptions off, malformed text gives a discarded value, which is not an object; type
    // then stays empty and the line falls through to the final log entry.
    const Json message = Json::parse(line, nullptr, false);
    const auto type = message.is_object() && message.contains("type") && message["type"].is_string()
                          ? message["type"].get<std::string>()
                          : std::string();
    if (type == "callback" && message.contains("method") && message["method"].is_string() &&
        message.contains("json") && message["json"].is_string()) {
        std::lock_guard guard(_callbackMutex);
        _callbacks.push_back(
            HostCallback{message["method"].get<std::string>(), message["json"].get<std::string>()});
        return;
    }
    if (type == "remote_config" && message.contains("id") && message["id"].is_number_integer()) {
        std::function<void(std::optional<std::string>)> receiver;
        {
            std::lock_guard guard(_queryMutex);
            const auto it = _queries.find(message["id"].get<std::int64_t>());
            if (it != _queries.end()) {
                // Moved out and erased under the lock, so each id is answered once: a second
                // answer with the same id finds no receiver and is logged as unexpected.
                receiver = std::move(it->second);
                _queries.erase(it);
            }
        }
        const auto value = message.find("value");
        if (!receiver || (value != message.end() && !value->is_string() && !value->is_null())) {
            Log::Write("Host line ignored: unexpected remote_config answer");
            return;
        }
        // A null or absent value reaches the receiver as nullopt, which keeps "no value" apart
        // from an empty string.
        std::optional<std::string> text;
        if (value != message.end() && value->is_string()) text = value->get<std::string>();
        // Posted so that the receiver runs on the writer thread, with no lock held, and does not
        // hold up reading.
        Post([receiver = std::move(receiver), text = std::move(text)] { receiver(text); });
        return;
    }
    Log::Write("Host line ignored: not a callback or remote_config answer (" + std::to_string(line.size()) +
               " bytes)");
}

void LineProtocolHost::ReaderLoop() {
    std::string pending;
    bool skipping = false;  // inside an over-long line, until its end
    char buffer[4096];
    for (;;) {
        // Waits without a timeout for host data or the destructor's wake byte. The wake pipe is
        // checked first, so shutdown wins over input that is still unread.
        pollfd fds[2] = {{_readFd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, _wake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            _gone = true;
            MarkClosed(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        if (_wake[0] >= 0 && (fds[1].revents & POLLIN)) return;
        const ssize_t got = ::read(_readFd, buffer, sizeof(buffer));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero means end of input; an unfinished line left in pending is discarded. _gone is set
        // only by this loop, whereas a failed write sets just _closed and reading goes on.
        if (got <= 0) {
            _gone = true;
            MarkClosed(got == 0 ? "the host ended the line"
                                : std::string("read failed: ") + std::strerror(errno));
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                // pending outlives a single read, so a line split over several buffers is handled
                // once, when its line break arrives.
                if (!skipping) HandleLineSafely(pending);
                pending.clear();
                skipping = false;
            } else if (!skipping) {
                pending.push_back(c);
                // A line of exactly 1048576 bytes still passes; one more byte drops it, and the
                // rest is skipped up to the next line break, so memory stays bounded.
                if (pending.size() > MAX_LINE_BYTES) {
                    Log::Write("Host line ignored: longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
                    pending.clear();
                    skipping = true;
                }
            }
        }
    }
}

}  // namespace Platform
