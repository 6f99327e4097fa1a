// Both ways end in one SDL_Renderer: the window asks for an accelerated one and falls back to software, the
// headless run draws in software onto a surface that screenshots read back.
#include "platform/sdl/SdlDisplay.h"

#include "platform/sdl/SdlPng.h"

namespace Platform::Sdl {

std::unique_ptr<SdlDisplay> SdlDisplay::OpenWindow(const std::string& title, int width, int height,
                                                   bool vsync, std::string& error) {
    // The constructor is private, hence the plain new. Each early return below lets the destructor
    // release whatever was opened so far.
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    // SDL reads this hint when a texture is created, so it is set before there are any; "1" asks
    // for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    display->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!display->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    display->_renderer = SDL_CreateRenderer(display->_window, -1, flags);
    if (!display->_renderer)
        display->_renderer = SDL_CreateRenderer(display->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!display->_renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer may differ from the one requested, for instance after the software fallback, so
    // acceleration and vsync are read back from it.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(display->_renderer, &info);
    display->_accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    display->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(display->_renderer, SDL_BLENDMODE_BLEND);
    // Needs the renderer, whose output size in pixels can exceed the window size in points.
    display->RefreshSize();
    return display;
}

std::unique_ptr<SdlDisplay> SdlDisplay::OpenHeadless(int width, int height, std::string& error) {
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    display->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!display->_surface) {
        error = std::string("cannot create an off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    display->_renderer = SDL_CreateSoftwareRenderer(display->_surface);
    if (!display->_renderer) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(display->_renderer, SDL_BLENDMODE_BLEND);
    // Set directly because RefreshSize does nothing without a window; pixels per point keeps its
    // default of 1.
    display->_pixelWidth = width;
    display->_pixelHeight = height;
    return display;
}

// The renderer goes first, as it draws onto the surface or window freed after it. The checks cover
// a display that was only partly opened.
SdlDisplay::~SdlDisplay() {
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
}

// A window 540 points wide with 1080 pixels of output gives 2 pixels per point; a zero width gives
// 1. Only the pixel size decides the result, though the ratio is updated on every call. If the
// output size cannot be read, points stand in for pixels.
bool SdlDisplay::RefreshSize() {
    if (!_window) return false;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (SDL_GetRendererOutputSize(_renderer, &pw, &ph) != 0) {
        pw = w;
        ph = h;
    }
    const bool changed = pw != _pixelWidth || ph != _pixelHeight;
    _pixelWidth = pw;
    _pixelHeight = ph;
    _pixelsPerPoint = w > 0 ? static_cast<float>(pw) / w : 1.0f;
    return changed;
}

void SdlDisplay::Present() {
    SDL_RenderPresent(_renderer);
}

// Call it after drawing and before Present, since the back buffer's contents cannot be relied on
// afterwards. The frame is copied into a temporary surface of the same pixel format as the read,
// which is freed whether or not reading and writing succeed.
bool SdlDisplay::SavePng(const std::string& path, std::string& error) const {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, _pixelWidth, _pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
    if (ok) ok = SdlPng::Write(shot, path, error);
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace Platform::Sdl
