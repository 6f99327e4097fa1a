// Draws the engine's draw list with SDL: bars around the letterboxed game area, the generated
// backdrop, sprite quads from our atlases and text runs from the text cache, then, on top, the
// debug console when it is on. The same code serves the window's accelerated renderer and the
// headless software renderer.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawList.h"
#include "platform/sdl/SdlArtLibrary.h"
#include "platform/sdl/SdlQuads.h"
#include "platform/sdl/TextCache.h"

namespace Platform::Sdl {

class SdlRenderer final {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlArtLibrary& art, TextCache* text);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Paints the backdrop behind the scene (on by default); off shows the list's clear colour.
    void SetBackdrop(bool on) { _backdrop = on; }
    void Draw(const DrawList& list);
    /// Advances what drawing the list would advance without drawing it: the frame counters and
    /// the faces painted at the size they are shown (made once a size has held for a few
    /// frames). A frame nobody looks at costs this instead of Draw, and the next drawn frame
    /// comes out as if every frame had been drawn.
    void Keep(const DrawList& list);
    /// The console's last lines over the top of the game area, in a dark translucent band.
    void DrawConsole(const std::vector<std::string>& lines, const DrawList& list);
    const SdlQuads& quads() const { return _quads; }

private:
    struct Solid {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    void BeginFrame();
    static SDL_Rect ViewOf(const DrawList& list);
    /// The command's clip rectangle within the game area (empty when nothing of it shows).
    SDL_Rect ClipOf(const DrawCommand& c) const;
    /// Clips to the command's rectangle (within the game area) when it changes from the last one.
    void ApplyClip(const DrawCommand& c);
    /// The atlas pixels a sprite command shows; texture null when there are none.
    SdlArtLibrary::Source SourceOf(const DrawCommand& c, SDL_Rect& src) const;
    /// The sprite's face at its shown size when it is drawn whole, unturned and off its own size.
    SdlArtLibrary::Source ExactFace(const DrawCommand& c, const SDL_Rect& src, const SDL_FRect& dst);
    void DrawSprite(const DrawCommand& c);
    /// A large plain rectangle, as a blit of a texture already in its colour at its size.
    bool DrawSolid(const SDL_FRect& dst, const Color& colour);
    void DrawText(const DrawCommand& c);

    SDL_Renderer* _renderer;
    SdlArtLibrary& _art;
    TextCache* _text;
    SdlQuads _quads;
    bool _backdrop = true;
    std::map<std::tuple<int, int, Uint32>, Solid> _solids;
    std::uint64_t _frame = 0;
    SDL_Rect _view{};
    SDL_Rect _clip{};
};

}  // namespace Platform::Sdl
