// Arguments are checked at parse time (no negative waits, screenshots ending in .png), so a bad script fails
// before its first frame; pointer commands share one handler for their phase.
#include "platform/headless/EngineCommands.h"

#include <cmath>
#include <set>

namespace Platform::Headless {

namespace {

using Check = ScriptCommands::Check;

// Parse has already proved that argument 0 is a finite number. The upper limit keeps the frame
// count well inside an int: 86400 s at 60 frames per second is 5184000.
std::optional<std::string> NonNegativeSeconds(const ScriptStep& s) {
    if (s.Number(0) < 0) return "seconds must not be negative";
    if (s.Number(0) > 24 * 3600) return "seconds must be at most a day";
    return std::nullopt;
}

// The name must be longer than the suffix, so ".png" alone is refused and "a.png" passes. Testing
// the length first also keeps the unsigned subtraction from wrapping on a shorter name.
std::optional<std::string> EndsWith(const ScriptStep& s, const std::string& suffix) {
    const std::string& f = s.args[0];
    if (f.size() <= suffix.size() || f.compare(f.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "the file name must end in " + suffix;
    return std::nullopt;
}

// The handler runs long after this call returns, so phase is captured by value, while target is
// only referenced.
ScriptCommands::Handler PointerCommand(ScriptTarget& target, ScriptPointer phase) {
    return [&target, phase](const ScriptStep& s) {
        target.Pointer(phase, {static_cast<float>(s.Number(0)), static_cast<float>(s.Number(1))});
        return StepOutcome::Frames(1);
    };
}

}  // namespace

void EngineCommands::Register(ScriptCommands& commands, ScriptTarget& target) {
    const std::vector<ArgKind> xy{ArgKind::NUMBER, ArgKind::NUMBER};
    commands.Add(
        "wait", {ArgKind::NUMBER},
        [](const ScriptStep& s) {
            // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 1 (from 0.6)
            // and 0.005 s gives none (from 0.3).
            return StepOutcome::Frames(static_cast<int>(std::lround(s.Number(0) * FRAMES_PER_SECOND)));
        },
        NonNegativeSeconds);
    commands.Add("press", xy, PointerCommand(target, ScriptPointer::PRESS));
    commands.Add("move", xy, PointerCommand(target, ScriptPointer::MOVE));
    commands.Add("release", xy, PointerCommand(target, ScriptPointer::RELEASE));
    // REST lets the object's path contain blanks. The object is looked up when the step runs,
    // because earlier steps may have created, moved or hidden it; not finding it ends the run.
    commands.Add("tap", {ArgKind::REST}, [&target](const ScriptStep& s) {
        const auto centre = target.ActiveObjectCentre(s.args[0]);
        if (!centre) return StepOutcome::Fail("no active object at '" + s.args[0] + "'");
        // Press and release use the one centre found above and arrive with no frame between them.
        target.Pointer(ScriptPointer::PRESS, *centre);
        target.Pointer(ScriptPointer::RELEASE, *centre);
        return StepOutcome::Frames(1);
    });
    commands.Add(
        "key", {ArgKind::WORD},
        [&target](const ScriptStep& s) {
            if (s.args[0] == "back")
                target.BackKey();
            else
                target.GameKey(s.args[0]);
            return StepOutcome::Frames(1);
        },
        [](const ScriptStep& s) -> std::optional<std::string> {
            // The message below spells out the same names, so a key added here must be added there
            // too.
            static const std::set<std::string> keys{"back", "1",    "2",     "3",     "left", "right",
                                                    "up",   "down", "enter", "space", "tab",  "shift+tab",
                                                    "r",    "s",    "u",     "h"};
            if (!keys.count(s.args[0]))
                return "the keys are back, 1, 2, 3, left, right, up, down, enter, space, tab, shift+tab, r, "
                       "s, "
                       "u and h, not '" +
                       s.args[0] + "'";
            return std::nullopt;
        });
    // Blanks inside the text are kept, but those around it are trimmed by the parser, and a '#'
    // after a blank cuts the text short.
    commands.Add("type", {ArgKind::REST}, [&target](const ScriptStep& s) {
        target.Type(s.args[0]);
        return StepOutcome::Frames(1);
    });
    commands.Add(
        "screenshot", {ArgKind::REST},
        [&target](const ScriptStep& s) {
            std::string error;
            if (!target.Screenshot(s.args[0], error)) return StepOutcome::Fail("screenshot failed: " + error);
            // No frame runs, so a following dump still sees the state that was captured.
            return StepOutcome::Frames(0);
        },
        [](const ScriptStep& s) { return EndsWith(s, ".png"); });
    commands.Add("dump", {ArgKind::REST}, [&target](const ScriptStep& s) {
        std::string error;
        if (!target.Dump(s.args[0], error)) return StepOutcome::Fail("dump failed: " + error);
        return StepOutcome::Frames(0);
    });
    // With no argument kinds listed, any word after quit is a parse error.
    commands.Add("quit", {}, [](const ScriptStep&) { return StepOutcome::Quit(); });
}

}  // namespace Platform::Headless
