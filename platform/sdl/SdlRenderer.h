// Draws the engine's draw list with SDL: bars around the letterboxed game area, the generated
// backdrop, sprite quads from our atlases and text runs from the text cache, then, on top, the
// debug console when it is on. The same code serves the window's accelerated renderer and the
// headless software renderer.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/engine/DrawList.h"
#include "platform/sdl/SdlArtLibrary.h"
#include "platform/sdl/SdlQuads.h"
#include "platform/sdl/TextCache.h"

namespace Platform::Sdl {

class SdlRenderer final {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlArtLibrary& art, TextCache* text);

    /// Paints the backdrop behind the scene (on by default); off shows the list's clear colour.
    void SetBackdrop(bool on) { _backdrop = on; }
    void Draw(const DrawList& list);
    /// The console's last lines over the top of the game area, in a dark translucent band.
    void DrawConsole(const std::vector<std::string>& lines, const DrawList& list);
    const SdlQuads& quads() const { return _quads; }

private:
    void DrawSprite(const DrawCommand& c);
    void DrawText(const DrawCommand& c);

    SDL_Renderer* _renderer;
    SdlArtLibrary& _art;
    TextCache* _text;
    SdlQuads _quads;
    bool _backdrop = true;
};

}  // namespace Platform::Sdl
