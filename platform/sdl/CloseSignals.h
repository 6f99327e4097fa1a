// The signals by which a desktop ends its programs (SIGTERM from a logout or a kill, SIGINT from
// Ctrl-C, SIGHUP when the terminal goes) only raise a flag here. The frame loop reads it and
// closes the game as the window's close button does, so saving happens on the frame thread and
// never inside a handler.
#pragma once

namespace Platform::Sdl::CloseSignals {

/// Catches SIGTERM, SIGINT and SIGHUP for the rest of the run. A second one while the first is
/// still being handled ends the process as the signal would, so a game that hangs can still be
/// stopped.
void Install();

/// The number of the first signal caught, 0 while none has come.
int Raised();

/// "SIGTERM", "SIGINT" or "SIGHUP".
const char* Name(int signal);

}  // namespace Platform::Sdl::CloseSignals
