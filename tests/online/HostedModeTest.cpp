// The hosted run mode end to end: a scripted host on the other end of a socket speaks the line
// protocol of docs/host-protocol.md with the game's bridge.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "online/CtrManager.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/LineProtocolHost.h"
#include "platform/Log.h"
#include "tests/support/ProcessState.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Json = nlohmann::ordered_json;

namespace {

/// How long a test waits for what must come: far beyond what it takes even on a loaded machine,
/// so that only a fault runs it out.
constexpr auto PATIENCE = std::chrono::seconds(60);

/// Polls until done() holds or PATIENCE has passed; whether it holds.
template <class Done>
bool WaitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // The condition is tested before the deadline, so one that already holds returns without
    // sleeping. It is called again about every millisecond and must therefore be cheap and
    // repeatable.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// The host's end: reads the game's lines and writes its own.
class ScriptedHost final {
public:
    // Takes over the descriptor and closes it on destruction, so destroying the object is how a
    // test makes the host go away.
    explicit ScriptedHost(int fd) : _fd(fd) {}
    ~ScriptedHost() { ::close(_fd); }

    /// The next line as JSON; null after PATIENCE of silence.
    Json Read() {
        // One read may bring several lines or only part of one. With "a\nb" in the buffer this
        // call returns a and leaves b for the next call, which completes it from further reads.
        for (;;) {
            const auto end = _buffer.find('\n');
            if (end != std::string::npos) {
                const std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                return Json::parse(line);
            }
            // The wait starts anew for each chunk, so PATIENCE limits the silence between chunks
            // and not the whole call. poll takes milliseconds, here 60000.
            pollfd fd{_fd, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(PATIENCE).count())) <= 0)
                return nullptr;
            char chunk[4096];
            const ssize_t got = ::read(_fd, chunk, sizeof(chunk));
            // Zero means the game's end was closed and a negative value an error; both yield null,
            // like a timeout.
            if (got <= 0) return nullptr;
            _buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    void Write(const Json& message) {
        // dump() without indentation escapes newlines inside strings, so the one added here is the
        // only one and marks the end of the message.
        const std::string line = message.dump() + "\n";
        // A failed ASSERT returns only from this function; the calling test goes on.
        ASSERT_EQ(::write(_fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // The payload travels as text inside the JSON message, so it is encoded a second time and can
    // itself be malformed or empty without breaking the line.
    void Callback(const char* method, const std::string& json) {
        Write(Json{{"type", "callback"}, {"method", method}, {"json", json}});
    }

private:
    int _fd;
    std::string _buffer;
};

/// The link's reader thread logs while the test reads, so the entries sit behind a lock.
class LockedLogSink final : public Platform::LogSink {
public:
    // The entry is only a view, so it is stored as a string of its own that stays valid after the
    // call.
    void Write(std::string_view entry) override {
        std::lock_guard guard(_mutex);
        _entries.emplace_back(entry);
    }
    // Matches a whole entry, not a part of one, so the tests must give the exact wording.
    bool Has(std::string_view entry) {
        std::lock_guard guard(_mutex);
        return std::find(_entries.begin(), _entries.end(), entry) != _entries.end();
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _entries;
};

// Joins the game's link and the scripted host by a socket pair. Replies are read straight from the
// host's end, while what the host sends to the system is awaited through Frames, which keeps
// polling it.
class HostedModeTest : public ::testing::Test {
protected:
    HostedModeTest() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        // A socket carries both directions, so the same descriptor serves for reading and for
        // writing.
        link = std::make_unique<Platform::LineProtocolHost>(fds[0], fds[0], true);
        host = std::make_unique<ScriptedHost>(fds[1]);
        Testing::ResetProcessState();
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, link.get());
        system = std::make_unique<ZolvoSystem>(link.get());
        // Each update adds the uid as it stands at that moment, so the size of uids counts the
        // updates. The vector has no lock: the callback has to run on the test's own thread, in
        // Poll.
        system->SetOnUserInfoUpdatedCallback([this] { uids.push_back(ZolvoAppEnvironment::uid); });
    }
    ~HostedModeTest() override {
        // The order matters: the run mode lets go of the link first, then the system, which was
        // given the same pointer, is destroyed, and only then the link itself. The host's end is
        // still open at that point unless the test closed it.
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, nullptr);
        system.reset();
        link.reset();
        Testing::ResetProcessState();
    }

    /// Runs frames (Poll between them) until done() or PATIENCE has passed.
    template <class Done>
    bool Frames(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Polling between checks is what hands on the messages that arrived; waiting alone
            // would never make the condition true.
            system->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<Platform::LineProtocolHost> link;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<ZolvoSystem> system;
    std::vector<std::int64_t> uids;
};

}  // namespace

TEST_F(HostedModeTest, HandshakeThenUserInfoWithAndWithoutUid) {
    system->initialize(Json::parse(R"({"isOversea": false})"));
    EXPECT_EQ(host->Read(), Json::parse(R"({"type":"call","method":"gameInitCompleted","args":[]})"));
    EXPECT_TRUE(uids.empty()) << "the game waits for the host's user info";

    // uid and id differ, so the check on 4242 shows which of them is taken. The country is sent as
    // IN and expected in lower case.
    host->Callback(
        "NativeSetUserInfo",
        R"({"uid":4242,"id":42,"environment":{"isOversea":true,"deviceCountry":"IN","token":"t","mac":"m"}})");
    ASSERT_TRUE(Frames([&] { return uids.size() == 1; }));
    EXPECT_EQ(uids[0], 4242);
    EXPECT_EQ(ZolvoAppEnvironment::country, "in");
    EXPECT_EQ(ZolvoAppEnvironment::token, "t");

    // Without a uid the update still counts and yields -1. The token of the earlier message must
    // not survive, and with isOversea false and no country given the country becomes cn.
    host->Callback("NativeSetUserInfo", R"({"environment":{"isOversea":false}})");
    ASSERT_TRUE(Frames([&] { return uids.size() == 2; }));
    EXPECT_EQ(uids[1], -1);
    EXPECT_EQ(ZolvoAppEnvironment::token, "");
    EXPECT_EQ(ZolvoAppEnvironment::country, "cn");
}

TEST_F(HostedModeTest, RewardAnswerGoesToTheLatestRequester) {
    std::vector<std::string> answers;
    system->GameShowRewardVideoAd("tarn_resurgence", [&](int ok, const std::string& channel) {
        answers.push_back("first " + std::to_string(ok) + " " + channel);
    });
    system->GameShowRewardVideoAd("tarn_prop", [&](int ok, const std::string& channel) {
        answers.push_back("second " + std::to_string(ok) + " " + channel);
    });
    // Both requests go out, in order; the second does not replace the first on the wire. The
    // argument is JSON text compared as a string, so spacing and key order count.
    EXPECT_EQ(host->Read()["args"][0], R"({"channel":"tarn_resurgence"})");
    EXPECT_EQ(host->Read()["args"][0], R"({"channel":"tarn_prop"})");
    // The answer names the first request's channel, yet the second receiver gets it: the channel
    // is passed along but does not choose who is called.
    host->Callback("NativeShowRewardVideoAd", R"({"isSuccess":1,"channel":"tarn_resurgence"})");
    ASSERT_TRUE(Frames([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"second 1 tarn_resurgence"});
}

TEST_F(HostedModeTest, RemoteConfigurationAnswersRunOnTheHostThread) {
    const auto mainThread = std::this_thread::get_id();
    // The receivers run on the link's thread while the test reads these values, hence the atomics.
    std::atomic<int> received{0};
    std::atomic<int> value45{-1}, valueAbsent{-1};
    std::atomic<bool> offMain{true};
    std::atomic<int> wrong{0};
    // Makes a receiver that stores its result in the given place; null marks a key whose receiver
    // must not be called at all.
    const auto receiver = [&](std::atomic<int>* into) {
        // The pointer is copied because it is a parameter that ends with the outer call; the other
        // captures outlive the receivers' use here.
        return [&, into](int result) {
            // Once a single call has come on the main thread the flag stays false, whatever
            // follows.
            offMain = offMain && std::this_thread::get_id() != mainThread;
            if (into)
                into->store(result);
            else
                ++wrong;
            // Raised last, so a test that sees the count also sees the value stored before it.
            ++received;
        };
    };
    ZolvoAppInteraction::GetRemoteConfig("k45", receiver(&value45));
    ZolvoAppInteraction::GetRemoteConfig("kabc", receiver(nullptr));
    ZolvoAppInteraction::GetRemoteConfig("k40000", receiver(nullptr));
    ZolvoAppInteraction::GetRemoteConfig("kabsent", receiver(&valueAbsent));
    std::map<std::string, std::int64_t> ids;
    for (int i = 0; i < 4; ++i) {
        const Json query = host->Read();
        ASSERT_EQ(query["type"], "remote_config");
        // An answer is matched to its query by id, so the ids are noted by key.
        ids[query["key"]] = query["id"];
    }
    host->Write(Json{{"type", "remote_config"}, {"id", ids["k45"]}, {"value", "45"}});
    host->Write(Json{{"type", "remote_config"}, {"id", ids["kabc"]}, {"value", "abc"}});
    host->Write(Json{{"type", "remote_config"}, {"id", ids["k40000"]}, {"value", "40000"}});
    // Answers run in order on the host thread, so once the last arrives the others were handled.
    host->Write(Json{{"type", "remote_config"}, {"id", ids["kabsent"]}, {"value", nullptr}});
    // Only two of the four answers reach a receiver: 45, and null, which arrives as 0. The texts
    // abc and 40000 are dropped. The result of the wait is not needed, as the next check reports
    // the count.
    WaitUntil([&] { return received.load() >= 2; });
    EXPECT_EQ(received.load(), 2);
    EXPECT_EQ(value45.load(), 45);
    EXPECT_EQ(valueAbsent.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(offMain.load());
}

TEST_F(HostedModeTest, AdControlReadsItsAnswersAndTogglesTheBanner) {
    Main::CtrManager::Initialize();
    std::map<std::string, std::int64_t> ids;
    for (int i = 0; i < 2; ++i) {
        const Json query = host->Read();
        ids[query["key"]] = query["id"];
    }
    ASSERT_TRUE(ids.contains(ZolvoAppConstant::BANNER_SWITCH_KEY));
    host->Write(
        Json{{"type", "remote_config"}, {"id", ids["remote_interstitial_ad_interval"]}, {"value", "40000"}});
    host->Write(
        Json{{"type", "remote_config"}, {"id", ids[ZolvoAppConstant::BANNER_SWITCH_KEY]}, {"value", "1"}});
    // The interval was answered before the banner switch, so once the toggle arrives that answer
    // has been handled and the check that the interval is still 0 means something.
    const Json toggle = host->Read();
    EXPECT_EQ(
        toggle,
        Json::parse(
            R"({"type":"call","method":"gameToggleBanner","args":["{\"status\":1,\"channel\":\"default\"}"]})"));
    EXPECT_EQ(Main::CtrManager::showBanner.load(), 1);
    EXPECT_EQ(Main::CtrManager::interstitialAdInterval.load(), 0) << "an out-of-range interval is dropped";
}

TEST_F(HostedModeTest, BrokenHostLinesAreIgnoredAndAClosedHostStopsNothing) {
    // Valid JSON, but a string and not an object. The next line is well formed with an unknown
    // method, and the good user info after both shows that the reader got past them.
    host->Write("not an object");
    host->Callback("NativeSomethingElse", "{}");
    host->Callback("NativeSetUserInfo", R"({"uid":1,"environment":{}})");
    ASSERT_TRUE(Frames([&] { return uids.size() == 1; }));
    host.reset();  // the host goes away
    ASSERT_TRUE(Frames([&] { return link->Closed(); }));
    ZolvoAppInteraction::ShowInterstitialAd("tarn_play_game");  // dropped quietly
    system->Poll();
}

TEST_F(HostedModeTest, TheUserInfoTheHandshakeAsksForIsWaitedForUntilItComesOrTheHostGoes) {
    system->initialize(Json::parse(R"({"isOversea": false})"));
    host->Read();
    // The link itself has nothing outstanding once the handshake is written, which leaves the
    // awaited user info as the one thing the system still counts.
    ASSERT_TRUE(Frames([&] { return link->Pending() == 0; }));
    EXPECT_EQ(system->Pending(), 1u) << "nothing else is on its way, but the user info is";
    host->Callback("NativeSetUserInfo", R"({"uid":5,"environment":{}})");
    ASSERT_TRUE(Frames([&] { return uids.size() == 1; }));
    EXPECT_EQ(system->Pending(), 0u);

    // A second handshake asks again, so the count returns to 1 although user info came before;
    // this time the host leaves without answering.
    system->initialize(Json::parse(R"({"isOversea": false})"));
    host->Read();
    ASSERT_TRUE(Frames([&] { return link->Pending() == 0; }));
    EXPECT_EQ(system->Pending(), 1u);
    host.reset();
    ASSERT_TRUE(Frames([&] { return link->Gone(); }));
    EXPECT_EQ(system->Pending(), 0u) << "a host that has gone sends nothing more";
}

// Over pipes, a host that stops reading makes the next write fail with EPIPE: the link ends, the
// process (which here does not ignore SIGPIPE) lives on, and a receiver that throws on the
// host's thread is logged while the link goes on.
TEST(HostLink, AHostThatStopsReadingOrAReceiverThatThrowsEndsNothingButTheLink) {
    // Declared before the link, so it outlives the link's thread, which logs into it.
    LockedLogSink log;
    Platform::ScopedLogSink scoped(log);
    // One pipe for each direction, so that the game's writing side can be broken while its reading
    // side stays open; closing a socket would end both.
    int toGame[2], fromGame[2];
    ASSERT_EQ(::pipe(toGame), 0);
    ASSERT_EQ(::pipe(fromGame), 0);
    auto link = std::make_unique<Platform::LineProtocolHost>(toGame[0], fromGame[1], true);
    ScriptedHost host(toGame[1]);

    std::atomic<bool> answered{false};
    link->ObtainRemoteConfig("knumber", [&](std::optional<std::string>) {
        // Set before the throw, so the test can tell a receiver that ran and failed from one that
        // was never called.
        answered = true;
        throw std::runtime_error("receiver broke");
    });
    char line[256];
    // Takes the query off the pipe without parsing it; the reply relies on the first query of a
    // new link having id 1.
    ASSERT_GT(::read(fromGame[0], line, sizeof(line)), 0);
    host.Write(Json{{"type", "remote_config"}, {"id", 1}, {"value", "3"}});
    EXPECT_TRUE(
        WaitUntil([&] { return log.Has("Host link: a task on the host thread failed: receiver broke"); }));
    EXPECT_TRUE(answered.load());

    ::close(fromGame[0]);
    link->CallNative("gameShowInterstitialAd", Json::array({"{}"}));
    // The link is marked closed just before the line is logged.
    EXPECT_TRUE(WaitUntil([&] { return log.Has("Host link closed: write failed: Broken pipe"); }));
    EXPECT_TRUE(link->Closed());
    // Closed and Gone differ: the failed write closes the link, but the host still holds its end
    // of the other pipe, so the link is not gone.
    EXPECT_FALSE(link->Gone()) << "its lines to the game may still come";
    link->CallNative("gameShowInterstitialAd", Json::array({"{}"}));  // dropped quietly
    // Destroyed here, while the host's end is still open, so the link must be able to shut down
    // without its input having ended. Left to scope exit, the host would go first.
    link.reset();
}

TEST_F(HostedModeTest, LinesTheGameCannotUseAreLoggedAndTheNextOneStillCounts) {
    LockedLogSink log;
    Platform::ScopedLogSink scoped(log);
    std::atomic<int> answers{0};
    ZolvoAppInteraction::GetRemoteConfig("knumber", [&](int) { ++answers; });
    const Json query = host->Read();
    ASSERT_EQ(query["key"], "knumber");

    // Over the limit: dropped whole, up to its newline, in one write the reader sees in chunks.
    const std::string longLine(Platform::LineProtocolHost::MAX_LINE_BYTES + 10, 'x');
    host->Write(Json{{"type", "callback"}, {"method", "NativeSetUserInfo"}, {"json", longLine}});
    // A value that is neither text nor null, and an id nobody asked for.
    host->Write(Json{{"type", "remote_config"}, {"id", query["id"]}, {"value", 45}});
    // The id belongs to no query, so this line can only be logged and dropped.
    host->Write(Json{{"type", "remote_config"}, {"id", 999999}, {"value", "1"}});
    std::vector<std::string> windows;
    system->SetNativeShowRewardWindowCallback([&](int amount, const std::string& format) {
        windows.push_back(std::to_string(amount) + " " + format);
    });
    // Sent last, so its arrival shows that the lines before it have been read and the log can be
    // checked.
    host->Callback("NativeShowRewardWindow", R"({"rewardCashAmount":3,"rewardCashFormat":"$0.03"})");

    ASSERT_TRUE(Frames([&] { return !windows.empty(); }));
    EXPECT_EQ(windows, std::vector<std::string>{"3 $0.03"}) << "the reward window is handed on once";
    EXPECT_TRUE(log.Has("Host line ignored: longer than 1048576 bytes"));
    EXPECT_TRUE(log.Has("Host line ignored: unexpected remote_config answer"));
    EXPECT_TRUE(uids.empty()) << "the over-long user info must not be read";
    // The malformed answer used up its query: a later good one for the same id is unexpected too.
    host->Write(Json{{"type", "remote_config"}, {"id", query["id"]}, {"value", "1"}});
    // Also serves as the marker that the answer before it has been read. An empty object still
    // opens a window, with amount 0 and an empty format, hence the text "0 " below.
    host->Callback("NativeShowRewardWindow", "{}");
    ASSERT_TRUE(Frames([&] { return windows.size() == 2; }));
    EXPECT_EQ(windows[1], "0 ");
    // Neither the malformed answer nor the later good one may reach the receiver.
    EXPECT_EQ(answers.load(), 0);
}
