// The headless driver's script language: one command per line, words separated by blanks, '#'
// at the start of a line or after a blank begins a comment. The set of commands is open: the
// engine registers its own (wait, press, tap, screenshot...) and the game adds more, each with the
// shape of its arguments, so a whole script is checked before its first frame runs.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform::Headless {

/// NUMBER: a finite decimal; WORD: one blank-free word; REST: the rest of the line, at least one
/// character, blanks kept (a path or a typed text); OPTIONAL_NUMBER, last only: a number that may
/// be left out (the step then has one argument fewer).
enum class ArgKind { NUMBER, WORD, REST, OPTIONAL_NUMBER };

struct ScriptStep {
    int line = 0;  // 1-based line in the script file
    std::string command;
    std::vector<std::string> args;
    double Number(std::size_t i) const;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

/// What running one step asks of the driver: how many 1/60 s frames to run after it (with `done`,
/// at most that many: after the first, none once it answers true), whether to stop, or an error
/// that ends the run.
struct StepOutcome {
    int frames = 1;
    bool quit = false;
    std::string error;
    std::function<bool()> done;

    static StepOutcome Frames(int count) { return {count, false, {}, {}}; }
    static StepOutcome Until(int atMost, std::function<bool()> done) {
        return {atMost, false, {}, std::move(done)};
    }
    static StepOutcome Quit() { return {0, true, {}, {}}; }
    static StepOutcome Fail(std::string message) { return {0, false, std::move(message), {}}; }
};

class ScriptCommands final {
public:
    using Check = std::function<std::optional<std::string>(const ScriptStep&)>;
    using Handler = std::function<StepOutcome(const ScriptStep&)>;

    /// Registers a command; `check` may reject argument values at parse time with a message.
    void Add(std::string name, std::vector<ArgKind> args, Handler run, Check check = {});
    bool Has(const std::string& name) const { return _commands.count(name) != 0; }

    /// Splits and checks a whole script; the first bad line is the error.
    std::variant<std::vector<ScriptStep>, ScriptError> Parse(std::string_view text) const;
    StepOutcome Run(const ScriptStep& step) const;

private:
    struct Command {
        std::vector<ArgKind> args;
        Handler run;
        Check check;
    };
    std::optional<ScriptError> ParseLine(int number, std::string_view line,
                                         std::vector<ScriptStep>& out) const;
    std::map<std::string, Command, std::less<>> _commands;
};

/// Runs parsed steps, calling `frame` once per 1/60 s frame each step asks for. Returns the exit
/// status: 0 when the script ends or quits, or when `ended` answers true after a frame (the game
/// closed), 2 on a failing step (its message, naming the script and line, goes to `errors`).
int RunScript(const std::vector<ScriptStep>& steps, const ScriptCommands& commands,
              const std::function<void()>& frame, const std::string& scriptName, std::string& errors,
              const std::function<bool()>& ended = {});

}  // namespace Platform::Headless
