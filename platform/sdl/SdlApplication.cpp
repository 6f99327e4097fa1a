// The platform is read from SDL's platform name; a headless run reports HEADLESS whatever machine it runs on.
#include "platform/sdl/SdlApplication.h"

#include <SDL2/SDL.h>

#include <string_view>

namespace Platform::Sdl {

RuntimePlatform SdlApplication::Platform() const {
    if (_headless) return RuntimePlatform::HEADLESS;
    const std::string_view name = SDL_GetPlatform();
    if (name == "Android") return RuntimePlatform::ANDROID;
    if (name == "iOS") return RuntimePlatform::IOS;
    if (name == "Windows") return RuntimePlatform::WINDOWS;
    if (name == "Mac OS X") return RuntimePlatform::MAC;
    return RuntimePlatform::LINUX;
}

}  // namespace Platform::Sdl
