// PNG support for screenshots, kept apart from the rest of the SDL build so that a build without
// SDL2_image (the page, whose screenshots the browser takes) can bring its own.
#pragma once

#include <string>

struct SDL_Surface;

namespace Platform::Sdl {

class SdlPng final {
public:
    /// Starts the PNG writer once per process; false with error set when it cannot.
    static bool Start(std::string& error);
    static void Stop();
    /// Writes the surface to path; false with error set when it cannot.
    static bool Write(SDL_Surface* surface, const std::string& path, std::string& error);
};

}  // namespace Platform::Sdl
