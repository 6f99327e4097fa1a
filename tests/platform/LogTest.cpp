// The log's two kinds of entries: every sink takes the ordinary ones, the play-by-play ones only
// reach the sinks that take them (the page for players keeps them out of its console).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

class NoTraces final : public Platform::LogSink {
public:
    void Write(std::string_view entry) override { entries.emplace_back(entry); }
    bool TakesTraces() const override { return false; }
    std::vector<std::string> entries;
};

}  // namespace

TEST(Log, TracesReachOnlyTheSinksThatTakeThem) {
    Platform::MemoryLogSink all;
    NoTraces quiet;
    Platform::ScopedLogSink a(all);
    Platform::ScopedLogSink b(quiet);
    Platform::Log::Write("Host link: ready");
    Platform::Log::Trace("------------board------------");
    EXPECT_EQ(all.entries, (std::vector<std::string>{"Host link: ready", "------------board------------"}));
    EXPECT_EQ(quiet.entries, std::vector<std::string>{"Host link: ready"});
}
