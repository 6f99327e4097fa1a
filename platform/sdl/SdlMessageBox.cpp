// No box under the dummy or offscreen video driver: nobody could close it there, and the caller would wait
// forever. Where the system's box fails (no window manager, no dialog tool) the game's own window says it.
#include "platform/sdl/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/MessageWindow.h"

namespace Platform::Sdl {

bool ShowErrorMessage(const std::string& title, const std::string& text) {
    // Under a driver without a screen nobody could close the box; it would only wait forever.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    return MessageWindow::Show(title, text);
}

}  // namespace Platform::Sdl
