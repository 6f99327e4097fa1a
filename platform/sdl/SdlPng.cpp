// The SDL build's PNG support on SDL2_image: started once with the runtime, and a screenshot that cannot be
// written reports the path with SDL_image's reason.
#include "platform/sdl/SdlPng.h"

#include <SDL2/SDL_image.h>

namespace Platform::Sdl {

bool SdlPng::Start(std::string& error) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0) return true;
    error = std::string("SDL_image has no PNG support: ") + IMG_GetError();
    return false;
}

void SdlPng::Stop() {
    IMG_Quit();
}

bool SdlPng::Write(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
}

}  // namespace Platform::Sdl
