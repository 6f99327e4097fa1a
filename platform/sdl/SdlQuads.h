// The renderer's one primitive: a textured quad with tint, alpha and rotation. It snaps quads
// shown at (nearly) their texture size to whole pixels and an exact size, so the software
// renderer takes its plain blit instead of its much slower scaling or rotating paths.
#pragma once

#include <SDL2/SDL.h>

namespace Platform::Sdl {

struct Tint {
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

class SdlQuads final {
public:
    explicit SdlQuads(SDL_Renderer* renderer) : _renderer(renderer) {}

    /// dst in window pixels; degrees clockwise on screen about dst's centre.
    void Draw(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, float degrees, Tint tint);
    /// How many quads went to the rotating path since the last Reset (for the benchmark).
    int rotated() const { return _rotated; }
    int scaled() const { return _scaled; }
    int drawn() const { return _drawn; }
    void ResetCounts() { _rotated = _scaled = _drawn = 0; }

    /// Whether a quad of this size counts as shown at its texture's size.
    static bool NaturalSize(const SDL_Rect& src, const SDL_FRect& dst);

private:
    SDL_Renderer* _renderer;
    int _rotated = 0, _scaled = 0, _drawn = 0;
};

}  // namespace Platform::Sdl
