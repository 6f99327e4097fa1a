// The built-in commands must reach the game at the right points and frames: waits in whole
// frames, taps on the centre of an active object, and a clear failure for a path naming none.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/EngineCommands.h"

namespace {

using namespace Platform::Headless;

// Runs short scripts through the built-in commands against a recording target and compares the
// log, frame count and status with tables. RunText registers the commands on a fresh FakeTarget,
// parses the text and steps it with a callback that counts frames. The target stamps pointer and
// back calls with that count, so one log string proves both the order and the frame of each. Parse
// failures and run failures come back through the same Outcome, told apart by status.
class FakeTarget final : public ScriptTarget {
public:
    void Pointer(ScriptPointer phase, ReferencePoint at) override {
        // The phase is used as an index, so these words must stay in the enum's order. Coordinates
        // are cut to whole numbers to keep the log easy to compare.
        const char* names[] = {"press", "move", "release"};
        log += std::string(names[static_cast<int>(phase)]) + " " + std::to_string(int(at.x)) + "," +
               std::to_string(int(at.y)) + "@" + std::to_string(frames) + ";";
    }
    std::optional<ReferencePoint> ActiveObjectCentre(const std::string& path) override {
        auto found = objects.find(path);
        if (found == objects.end()) return std::nullopt;
        return found->second;
    }
    void BackKey() override { log += "back@" + std::to_string(frames) + ";"; }
    void Type(const std::string& utf8) override { log += "type " + utf8 + ";"; }
    bool Screenshot(const std::string& file, std::string& error) override {
        log += "shot " + file + ";";
        // The error text is set even on success, so the success case also shows that a script goes
        // on when the result is true. Only full.png fails.
        error = "disk full";
        return file != "full.png";
    }
    bool Dump(const std::string& file, std::string&) override {
        log += "dump " + file + ";";
        return true;
    }
    std::map<std::string, ReferencePoint> objects{{"Canvas/Main/Btn Play", {540, 1500}}};
    std::string log;
    int frames = 0;
};

struct Outcome {
    int status;
    std::string log;
    int frames;
    std::string errors;
};

Outcome RunText(const std::string& text) {
    FakeTarget target;
    ScriptCommands commands;
    EngineCommands::Register(commands, target);
    auto parsed = commands.Parse(text);
    // Nothing has run when parsing fails, so the fields are reused: status -1, the parse message
    // in log and the line number in frames.
    if (auto* e = std::get_if<ScriptError>(&parsed)) return {-1, e->message, e->line, ""};
    std::string errors;
    // The callback stands for one frame of the game. It holds the target by reference, so log
    // entries carry the frames passed so far.
    const int status = RunScript(
        std::get<std::vector<ScriptStep>>(parsed), commands, [&] { ++target.frames; }, "t.script", errors);
    return {status, target.log, target.frames, errors};
}

TEST(EngineCommands, StepsReachTheGameAtTheirFrames) {
    struct Case {
        const char* script;
        std::string log;
        int frames;
    };
    // Half a second is 30 frames, so a second is 60, and 0.01 s, less than one frame, still costs
    // one. Each press, move or release takes a frame, while a tap presses and releases within one.
    // The screenshot and dump add none to the 60 of their wait, and quit ends with status 0 before
    // the press is reached.
    const Case cases[] = {
        {"wait 0.5", "", 30},
        {"wait 0.01", "", 1},
        {"wait 0", "", 0},
        {"press 10 20\nmove 30 40\nrelease 50 60", "press 10,20@0;move 30,40@1;release 50,60@2;", 3},
        {"tap Canvas/Main/Btn Play", "press 540,1500@0;release 540,1500@0;", 1},
        {"key back\ntype 名字 Ann", "back@0;type 名字 Ann;", 2},
        {"wait 1\nscreenshot out/a.png\ndump s.json", "shot out/a.png;dump s.json;", 60},
        {"quit\npress 1 1", "", 0},
    };
    for (const Case& c : cases) {
        const Outcome r = RunText(c.script);
        EXPECT_EQ(r.status, 0) << c.script << " " << r.errors << r.log;
        EXPECT_EQ(r.log, c.log) << c.script;
        EXPECT_EQ(r.frames, c.frames) << c.script;
    }
}

TEST(EngineCommands, FailuresStopWithTheLine) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\ntap Canvas/Main/Btn Quit", 2, "t.script:2: no active object at 'Canvas/Main/Btn Quit'"},
        {"screenshot full.png", 2, "t.script:1: screenshot failed: disk full"},
        {"screenshot shot.jpg", -1, "screenshot: the file name must end in .png"},
        {"key home", -1,
         "key: the keys are back, 1, 2, 3, left, right, up, down, enter, space, tab, shift+tab, r, s, u and "
         "h, "
         "not 'home'"},
        {"wait -2", -1, "wait: seconds must not be negative"},
        {"wait 1e9", -1, "wait: seconds must be at most a day"},
        {"drag 1 2 3 4", -1, "unknown command 'drag'"},
    };
    for (const Case& c : cases) {
        const Outcome r = RunText(c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        // A parse message sits in log and a run message in errors, as RunText fills them. Only run
        // messages are expected here with the script name and line in front.
        const std::string& text = c.status == -1 ? r.log : r.errors;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.script << " -> " << text;
    }
}

}  // namespace
