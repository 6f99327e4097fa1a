// The script language must accept every documented form, reject each bad line with its line
// number before anything runs, and run steps for exactly the frames they ask for.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessScript.h"
#include "platform/headless/LaunchOptions.h"

namespace {

using namespace Platform::Headless;

// Checks the script parser, the runner and the launch options without a game behind them. Commands
// builds a small set of commands whose handlers take a fixed number of frames and, when given a
// vector, note what ran; that vector must outlive the returned set, since the handlers keep its
// pointer. Parse turns text into steps or an error with a line, and RunScript then walks the steps
// and calls the frame callback. The option tests work alike: a string in the result means refusal.
ScriptCommands Commands(std::vector<std::string>* ran = nullptr) {
    ScriptCommands c;
    auto record = [ran](int frames) {
        return [ran, frames](const ScriptStep& s) {
            // Notes only the last argument, so "press 1 2" is recorded as "press 2".
            if (ran) ran->push_back(s.command + (s.args.empty() ? "" : " " + s.args.back()));
            return StepOutcome::Frames(frames);
        };
    };
    // The last function checks the values while parsing: "wait -1" is refused before any step
    // runs, and an empty optional means accepted. The handler takes 3 frames whatever the number
    // says, which keeps the counts below easy to follow.
    c.Add("wait", {ArgKind::NUMBER}, record(3), [](const ScriptStep& s) -> std::optional<std::string> {
        if (s.Number(0) < 0) return "seconds must not be negative";
        return std::nullopt;
    });
    c.Add("press", {ArgKind::NUMBER, ArgKind::NUMBER}, record(1));
    c.Add("tap", {ArgKind::REST}, record(1));
    c.Add("key", {ArgKind::WORD}, record(1));
    c.Add("type", {ArgKind::REST}, record(1));
    c.Add("quit", {}, [ran](const ScriptStep&) {
        if (ran) ran->push_back("quit");
        return StepOutcome::Quit();
    });
    // Fails only when it runs, so it parses like any good command.
    c.Add("fail", {}, [](const ScriptStep&) { return StepOutcome::Fail("no active object at Root/X"); });
    c.Add("settle", {ArgKind::OPTIONAL_NUMBER}, record(0));
    return c;
}

TEST(HeadlessScript, GoodLinesParseIntoSteps) {
    struct Case {
        const char* line;
        const char* command;
        std::vector<std::string> args;
    };
    // Arguments are kept as written, so "+3" keeps its sign. A # starts a comment only at the
    // start of a line or after a space, which is why "C#sharp" stays whole while "hello # greet"
    // is cut. Text arguments keep their inner spaces, and the carriage return of a Windows line
    // end is dropped.
    const Case cases[] = {
        {"wait 1.5", "wait", {"1.5"}},
        {"  wait\t0   # settle", "wait", {"0"}},
        {"press -10 1920.25", "press", {"-10", "1920.25"}},
        {"press +3 4", "press", {"+3", "4"}},
        {"tap Root/Btn Revoke", "tap", {"Root/Btn Revoke"}},
        {"type 你好 world", "type", {"你好 world"}},
        {"type C#sharp", "type", {"C#sharp"}},
        {"type hello # greet", "type", {"hello"}},
        {"key back\r", "key", {"back"}},
        {"quit", "quit", {}},
        {"settle", "settle", {}},
        {"settle 2.5 # at most", "settle", {"2.5"}},
    };
    const ScriptCommands commands = Commands();
    for (const Case& c : cases) {
        auto parsed = commands.Parse(c.line);
        // Must be an ASSERT: std::get would throw on the other alternative. The same goes for the
        // size check ahead of steps[0].
        ASSERT_TRUE(std::holds_alternative<std::vector<ScriptStep>>(parsed)) << c.line;
        const auto& steps = std::get<std::vector<ScriptStep>>(parsed);
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(steps[0].command, c.command) << c.line;
        EXPECT_EQ(steps[0].args, c.args) << c.line;
    }
}

TEST(HeadlessScript, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3", 2, "unknown command 'jump'"},
        {"# only a comment\n\nWAIT 1", 3, "unknown command 'WAIT'"},
        {"wait", 1, "wait expects a number as argument 1"},
        {"wait soon", 1, "wait expects a number"},
        {"wait 1e999", 1, "wait expects a number"},
        {"wait nan", 1, "wait expects a number"},
        {"wait 2 3", 1, "found extra '3'"},
        {"wait -1", 1, "wait: seconds must not be negative"},
        {"press 10", 1, "press expects a number as argument 2"},
        {"press 10 20x", 1, "press expects a number"},
        {"tap", 1, "tap expects a text"},
        {"type   ", 1, "type expects a text"},
        {"quit now", 1, "quit takes 0 argument(s)"},
        {"settle soon", 1, "settle expects a number"},
        {"settle 1 2", 1, "found extra '2'"},
    };
    const ScriptCommands commands = Commands();
    for (const Case& c : cases) {
        auto parsed = commands.Parse(c.script);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.script;
        const ScriptError& e = std::get<ScriptError>(parsed);
        EXPECT_EQ(e.line, c.line) << c.script;
        // Looks for a part of the message, so a case may give just the words that matter.
        EXPECT_NE(e.message.find(c.message), std::string::npos) << c.script << " -> " << e.message;
    }
}

TEST(HeadlessScript, RunsFramesPerStepAndStopsOnQuitOrError) {
    std::vector<std::string> ran;
    const ScriptCommands commands = Commands(&ran);
    int frames = 0;
    std::string errors;
    auto steps = std::get<std::vector<ScriptStep>>(commands.Parse("wait 1\npress 1 2\nquit\nwait 9\n"));
    EXPECT_EQ(RunScript(
                  steps, commands, [&] { ++frames; }, "s.txt", errors),
              0);
    // Three frames for wait and one for press; quit takes none and the second wait is never
    // reached.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(ran, (std::vector<std::string>{"wait 1", "press 2", "quit"}));
    EXPECT_TRUE(errors.empty());

    frames = 0;
    steps = std::get<std::vector<ScriptStep>>(commands.Parse("wait 1\n\nfail\nwait 1"));
    EXPECT_EQ(RunScript(
                  steps, commands, [&] { ++frames; }, "s.txt", errors),
              2);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(errors, "s.txt:3: no active object at Root/X\n");
}

TEST(LaunchOptions, ParsesEveryOptionAndRejectsBadForms) {
    // The seed is the largest unsigned 64-bit value, 2^64 - 1, which a signed parse could not
    // hold.
    auto ok = LaunchOptions::Parse({"--headless",
                                    "--script",
                                    "a.txt",
                                    "--seed",
                                    "18446744073709551615",
                                    "--clock",
                                    "2026-03-07T23:50:00Z",
                                    "--data-dir",
                                    "/tmp/d",
                                    "--log",
                                    "l.txt",
                                    "--settings",
                                    "s.json",
                                    "--run-mode",
                                    "hosted",
                                    "--host-socket",
                                    "/tmp/host.sock",
                                    "--size",
                                    "1080x1920",
                                    "--region",
                                    "oversea"});
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(ok));
    const LaunchOptions& o = std::get<LaunchOptions>(ok);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.txt");
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(*o.clockUnixSeconds, 1772927400);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.runMode, "hosted");
    EXPECT_EQ(o.hostSocket, "/tmp/host.sock");
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.oversea, true);
    // An option that was not given stays empty, so callers can tell it from one that was set.
    EXPECT_FALSE(std::get<LaunchOptions>(LaunchOptions::Parse({})).runMode);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // The bad forms cover missing values, signs, trailing characters and values out of range. 2026
    // has no 29 February, and 89x160 and 540x5000 are well formed but refused for their numbers.
    // --script is refused for what is absent beside it.
    const Bad bad[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--headless", "--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed expects a whole number"},
        {{"--seed", "12ab"}, "--seed expects a whole number"},
        {{"--clock", "2026-02-29T00:00:00Z"}, "--clock expects a UTC time"},
        {{"--clock", "2026-03-07 23:50:00"}, "--clock expects a UTC time"},
        {{"--script", "a.txt"}, "--script runs only with --headless"},
        {{"--run-mode"}, "--run-mode needs a value"},
        {{"--size", "1080"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "1080x"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "89x160"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "540x5000"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "+540x960"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "540x960x2"}, "--size expects WIDTHxHEIGHT"},
        {{"--region", "cn"}, "--region expects domestic or oversea"},
    };
    for (const Bad& b : bad) {
        auto r = LaunchOptions::Parse(b.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << b.message;
        EXPECT_NE(std::get<std::string>(r).find(b.message), std::string::npos) << std::get<std::string>(r);
    }
}

TEST(LaunchOptions, UtcTimestamps) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // 2000 was a leap year and 1900 was not, by the rule for full centuries. Hour 24 is refused,
    // and the closing Z is required: neither a bare time nor an offset such as +08:00 is taken as
    // UTC.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2000-02-29T12:00:00Z", 951825600},
        {"2024-12-31T23:59:59Z", 1735689599},
        {"1900-02-29T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01T00:00:00", std::nullopt},
        {"2026-01-01T00:00:00+08:00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseUtcTimestamp(c.text), c.seconds) << c.text;
}

}  // namespace

// Uses its own command, since those in Commands take fixed frame counts and none ends on a
// condition.
TEST(HeadlessScript, AStepWithAnEndRunsAtLeastOneFrameThenStopsOnceItIsDoneOrAtItsLimit) {
    struct Case {
        int limit;
        int doneAfter;  // frames after which done answers true
        int frames;     // frames the step runs
    };
    // The condition is asked after a frame, not before: a step that is done from the start still
    // runs 1, and one done after 3 runs 3. With 50 needed and a limit of 10 it stops at 10, and a
    // limit of 0 runs no frame at all.
    for (const Case c : {Case{10, 0, 1}, Case{10, 3, 3}, Case{10, 50, 10}, Case{0, 0, 0}}) {
        int frames = 0;
        ScriptCommands commands;
        commands.Add("settle", {}, [&](const ScriptStep&) {
            return StepOutcome::Until(c.limit, [&] { return frames >= c.doneAfter; });
        });
        std::string errors;
        const auto steps = std::get<std::vector<ScriptStep>>(commands.Parse("settle"));
        // Reaching the limit is not a failure: the status is 0 in all four cases.
        EXPECT_EQ(RunScript(
                      steps, commands, [&] { ++frames; }, "s.txt", errors),
                  0);
        EXPECT_EQ(frames, c.frames) << "limit " << c.limit << ", done after " << c.doneAfter;
    }
}
