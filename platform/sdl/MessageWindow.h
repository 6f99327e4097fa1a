// A message window of the game's own, for a problem that stops it before its main window opens
// when the system's message box cannot be shown (no window manager, no dialog tool): the text in
// our font on the game's warm colours, and one OK button.
#pragma once

#include <string>

namespace Platform::Sdl {

class MessageWindow final {
public:
    /// Shows the title and text and waits until the player closes the window (OK, Enter, Escape,
    /// the close button) or a signal to end the run comes. False when no window or font could be
    /// had; the caller has written the text elsewhere as well.
    static bool Show(const std::string& title, const std::string& text);
};

}  // namespace Platform::Sdl
