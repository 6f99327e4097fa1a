// PNG writing for a build without SDL2_image (the page, whose screenshots are the browser's own:
// the DevTools protocol captures the canvas). The engine starts without it.
#include "platform/sdl/SdlPng.h"

namespace Platform::Sdl {

bool SdlPng::Start(std::string&) {
    return true;
}

void SdlPng::Stop() {}

bool SdlPng::Write(SDL_Surface*, const std::string& path, std::string& error) {
    error = "cannot write " + path + ": this build takes no screenshots of its own";
    return false;
}

}  // namespace Platform::Sdl
