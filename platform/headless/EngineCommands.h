// The headless driver's built-in commands (wait, press, move, release, tap, key, type,
// screenshot, dump, quit), registered into a command set over a ScriptTarget. Each step runs
// one 1/60 s frame after it, except wait, which runs its duration in frames, and quit.
#pragma once

#include "platform/headless/HeadlessScript.h"
#include "platform/headless/ScriptTarget.h"

namespace Platform::Headless {

class EngineCommands final {
public:
    static constexpr int FRAMES_PER_SECOND = 60;
    /// The target must outlive the command set.
    static void Register(ScriptCommands& commands, ScriptTarget& target);
};

}  // namespace Platform::Headless
