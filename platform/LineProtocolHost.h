// The host application reached over a line protocol (docs/host-protocol.md): one compact JSON
// object per line, game to host on one descriptor and host to game on another (stdout and stdin,
// or both ends of a Unix socket). A writer thread stands for the host's UI thread: it sends the
// posted calls in order and runs remote-configuration receivers; a reader thread queues the
// host's callbacks until the frame loop takes them. A host that closes its end only ends the
// link: later calls are dropped, and the game plays on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostLink.h"

namespace Platform {

class LineProtocolHost final : public HostLink {
public:
    /// Speaks over readFd and writeFd; closes them at the end only when ownsDescriptors is set.
    LineProtocolHost(int readFd, int writeFd, bool ownsDescriptors);
    ~LineProtocolHost() override;
    LineProtocolHost(const LineProtocolHost&) = delete;
    LineProtocolHost& operator=(const LineProtocolHost&) = delete;

    /// Speaks over stdin and stdout, which then belong to the protocol alone.
    static std::unique_ptr<LineProtocolHost> OverStandardStreams();
    /// Connects to a host listening on a Unix socket; nullptr with error set when it cannot.
    static std::unique_ptr<LineProtocolHost> ConnectUnixSocket(const std::string& path, std::string& error);

    void CallNative(const std::string& methodName, const nlohmann::ordered_json& args) override;
    void ObtainRemoteConfig(const std::string& key,
                            std::function<void(std::optional<std::string>)> onAnswer) override;
    std::vector<HostCallback> TakeCallbacks() override;
    std::size_t Pending() const override;

    /// True once the host closed its end or a write failed: calls are dropped from then on.
    bool Closed() const { return _closed.load(); }
    /// True once the host's lines have ended (it closed its end, or reading failed).
    bool Gone() const override { return _gone.load(); }

    /// Lines longer than this are dropped with a log line (bytes).
    static constexpr std::size_t MAX_LINE_BYTES = 1 << 20;

private:
    void Post(std::function<void()> task);
    void UiLoop();
    void ReaderLoop();
    void HandleLine(const std::string& line);
    void HandleLineSafely(const std::string& line);
    void WriteLine(const std::string& line);
    void MarkClosed(const std::string& why);

    int _readFd;
    int _writeFd;
    bool _ownsDescriptors;
    int _wake[2] = {-1, -1};
    std::atomic<bool> _closed{false};
    std::atomic<bool> _gone{false};

    mutable std::mutex _taskMutex;
    std::condition_variable _taskReady;
    std::deque<std::function<void()>> _tasks;
    bool _stopping = false;

    mutable std::mutex _callbackMutex;
    std::vector<HostCallback> _callbacks;

    mutable std::mutex _queryMutex;
    std::int64_t _nextQueryId = 1;
    std::map<std::int64_t, std::function<void(std::optional<std::string>)>> _queries;

    std::thread _ui;
    std::thread _reader;
};

}  // namespace Platform
