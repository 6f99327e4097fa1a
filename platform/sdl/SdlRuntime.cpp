// Touch-to-mouse and mouse-to-touch events are both switched off, so one press never arrives twice, and the
// back button is trapped so it reaches the game; each library is shut down only if it started.
#include "platform/sdl/SdlRuntime.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/sdl/SdlPng.h"

namespace Platform::Sdl {

std::unique_ptr<SdlRuntime> SdlRuntime::Start(bool headless, std::string& error) {
    std::unique_ptr<SdlRuntime> runtime(new SdlRuntime());
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Phones deliver touches; on the desktop the mouse stands in, so synthetic events are off
    // both ways to keep one press from arriving twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL's own SIGINT and SIGTERM handlers would post a quit that a headless run never reads;
    // the game catches them itself (CloseSignals) and closes as on the window's close button.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL cannot start: ") + SDL_GetError();
        return nullptr;
    }
    runtime->_sdl = true;
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return nullptr;
    }
    runtime->_ttf = true;
    runtime->_img = SdlPng::Start(error);
    if (!runtime->_img) return nullptr;
    return runtime;
}

SdlRuntime::~SdlRuntime() {
    if (_img) SdlPng::Stop();
    if (_ttf) TTF_Quit();
    if (_sdl) SDL_Quit();
}

}  // namespace Platform::Sdl
