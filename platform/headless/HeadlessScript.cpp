// Parsing checks each line against its command's argument kinds and the command's own check, so a bad line is
// reported with its number before any frame runs; running then only dispatches.
#include "platform/headless/HeadlessScript.h"

#include <cmath>
#include <cstdlib>

namespace Platform::Headless {

namespace {

// Turns script text into checked steps and then plays them frame by frame. Parse cuts the text
// into lines, and ParseLine peels words off a shrinking view, tests them against the registered
// command and copies them into a step, so steps do not depend on the text afterwards. RunScript
// passes each step to Run and turns the outcome into frames, an exit or an error. Commands must be
// added before Parse, which rejects names it does not know. Carriage return counts as a blank, so
// files with Windows line ends parse alike.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A '#' inside a word stays: "a#b" is kept whole, while "a #b" becomes "a ".
std::string_view StripComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the word off the front of rest, so repeated calls walk the line; the result is empty once
// nothing is left.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// Decimal only: strtod alone would also take hexadecimal ("0x10"). Not from_chars, which the
// page's C++ library lacks for floating point.
bool IsNumber(std::string_view word) {
    // An empty word must be refused here: strtod would consume nothing, and the end test below
    // would then pass.
    if (word.empty() || word.find_first_of("xXpP") != std::string_view::npos) return false;
    // strtod needs a terminated string, which a view into the script is not.
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word must be consumed, so "5s" fails; "inf", "nan" and an overflowing "1e999" fail
    // as not finite.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

const char* KindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::NUMBER:
        case ArgKind::OPTIONAL_NUMBER:
            return "a number";
        case ArgKind::WORD:
            return "a word";
        case ArgKind::REST:
            return "a text";
    }
    return "";
}

}  // namespace

// Throws std::out_of_range when the argument is absent, so a handler with an optional number must
// look at args.size() first.
double ScriptStep::Number(std::size_t i) const {
    return std::strtod(args.at(i).c_str(), nullptr);
}

// Adding a name again replaces the earlier command.
void ScriptCommands::Add(std::string name, std::vector<ArgKind> args, Handler run, Check check) {
    _commands[std::move(name)] = {std::move(args), std::move(run), std::move(check)};
}

std::variant<std::vector<ScriptStep>, ScriptError> ScriptCommands::Parse(std::string_view text) const {
    std::vector<ScriptStep> steps;
    for (int number = 1;; ++number) {
        const std::size_t eol = text.find('\n');
        if (auto error = ParseLine(number, text.substr(0, eol), steps)) return *error;
        // The last line needs no newline; after a final newline one empty line is parsed and
        // ignored.
        if (eol == std::string_view::npos) break;
        text.remove_prefix(eol + 1);
    }
    return steps;
}

std::optional<ScriptError> ScriptCommands::ParseLine(int number, std::string_view line,
                                                     std::vector<ScriptStep>& out) const {
    std::string_view rest = Trim(StripComment(line));
    if (rest.empty()) return std::nullopt;
    ScriptStep step{number, std::string(NextWord(rest)), {}};
    auto found = _commands.find(step.command);
    if (found == _commands.end()) return ScriptError{number, "unknown command '" + step.command + "'"};
    const Command& command = found->second;
    for (ArgKind kind : command.args) {
        std::string_view arg = kind == ArgKind::REST ? Trim(rest) : NextWord(rest);
        // Emptied so that the check for extra words below finds nothing.
        if (kind == ArgKind::REST) rest = {};
        // Ends the whole loop, so any kind listed after a missing optional number would go
        // unchecked.
        if (kind == ArgKind::OPTIONAL_NUMBER && arg.empty()) break;
        const bool numeric = kind == ArgKind::NUMBER || kind == ArgKind::OPTIONAL_NUMBER;
        // For "press 10" the second pass finds no word while one argument is stored, so argument 2
        // is reported.
        if (arg.empty() || (numeric && !IsNumber(arg)))
            return ScriptError{number, step.command + " expects " + KindName(kind) + " as argument " +
                                           std::to_string(step.args.size() + 1)};
        step.args.emplace_back(arg);
    }
    if (!Trim(rest).empty())
        return ScriptError{number, step.command + " takes " + std::to_string(command.args.size()) +
                                       " argument(s), found extra '" + std::string(Trim(rest)) + "'"};
    // Runs last, so a check can rely on the arguments being present and of the right kind.
    if (command.check)
        if (auto problem = command.check(step)) return ScriptError{number, step.command + ": " + *problem};
    out.push_back(std::move(step));
    return std::nullopt;
}

StepOutcome ScriptCommands::Run(const ScriptStep& step) const {
    auto found = _commands.find(step.command);
    // Reached when a step was not parsed by this command set.
    if (found == _commands.end()) return StepOutcome::Fail("unknown command '" + step.command + "'");
    return found->second.run(step);
}

int RunScript(const std::vector<ScriptStep>& steps, const ScriptCommands& commands,
              const std::function<void()>& frame, const std::string& scriptName, std::string& errors,
              const std::function<bool()>& ended) {
    for (const ScriptStep& step : steps) {
        const StepOutcome outcome = commands.Run(step);
        // An error is looked at before quit and frames, so a failing step runs no frame.
        if (!outcome.error.empty()) {
            errors += scriptName + ":" + std::to_string(step.line) + ": " + outcome.error + "\n";
            return 2;
        }
        if (outcome.quit) return 0;
        // done is first asked after one frame: with frames 5 and done true after the second, two
        // frames run. A step with 0 frames asks neither done nor ended.
        for (int i = 0; i < outcome.frames && !(i > 0 && outcome.done && outcome.done()); ++i) {
            frame();
            if (ended && ended()) return 0;
        }
    }
    return 0;
}

}  // namespace Platform::Headless
