// Where frames go: a resizable, high-DPI aware portrait window with an accelerated renderer (a
// software one when the machine has none), or, headless, a software renderer drawing onto an
// off-screen surface. Either way the rest of the engine sees one SDL_Renderer and a size in pixels.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace Platform::Sdl {

class SdlDisplay final {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    /// Opens a window of width x height points. Null and `error` set when SDL cannot.
    static std::unique_ptr<SdlDisplay> OpenWindow(const std::string& title, int width, int height, bool vsync,
                                                  std::string& error);
    /// A software renderer onto an off-screen surface of width x height pixels.
    static std::unique_ptr<SdlDisplay> OpenHeadless(int width, int height, std::string& error);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SDL_Renderer* Renderer() const { return _renderer; }
    SDL_Window* Window() const { return _window; }
    bool Headless() const { return _window == nullptr; }
    bool Accelerated() const { return _accelerated; }
    bool VsyncOn() const { return _vsync; }
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    /// Window pixels per window point (2 on a typical high-DPI screen, 1 headless).
    float PixelsPerPoint() const { return _pixelsPerPoint; }
    /// Re-reads the output size after a resize or a move between screens; true when it changed.
    bool RefreshSize();
    void Present();
    /// Writes what has been drawn since the last Present as a PNG. False with `error` on failure.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    SdlDisplay() = default;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _accelerated = false;
    bool _vsync = false;
    int _pixelWidth = 0, _pixelHeight = 0;
    float _pixelsPerPoint = 1;
};

}  // namespace Platform::Sdl
