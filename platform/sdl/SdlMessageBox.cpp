// No box under the dummy or offscreen video driver: nobody could close it there, and the caller would wait
// forever.
#include "platform/sdl/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace Platform::Sdl {

bool ShowErrorMessage(const std::string& title, const std::string& text) {
    // Under a driver without a screen nobody could close the box; it would only wait forever.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace Platform::Sdl
