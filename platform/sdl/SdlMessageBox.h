// A plain message window for problems that stop the game before its own window opens, so a
// player who started it from a desktop, with no terminal, still learns why nothing appears.
#pragma once

#include <string>

namespace Platform::Sdl {

/// Shows an error box with one OK button and waits for it: the system's, or where that cannot be
/// shown the game's own window (MessageWindow). False when neither could be shown (no display, a
/// dummy video driver); the caller has written the text elsewhere as well.
bool ShowErrorMessage(const std::string& title, const std::string& text);

}  // namespace Platform::Sdl
