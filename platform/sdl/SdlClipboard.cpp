// A failed write is logged with SDL's reason and reported, so the caller can say where the text did not go.
#include "platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "platform/Log.h"

namespace Platform::Sdl {

bool SdlClipboard::SetText(const std::string& utf8) {
    if (SDL_SetClipboardText(utf8.c_str()) == 0) return true;
    Log::Write(std::string("The clipboard cannot be written: ") + SDL_GetError());
    return false;
}

}  // namespace Platform::Sdl
