// Upright quads within three quarters of a pixel of their texture size are drawn at the exact size, centred
// where asked and rounded to the grid; scaled and rotated draws are counted for the tests and the benchmarks.
#include "platform/sdl/SdlQuads.h"

#include <cmath>

namespace Platform::Sdl {

bool SdlQuads::NaturalSize(const SDL_Rect& src, const SDL_FRect& dst) {
    return std::fabs(dst.w - src.w) < 0.75f && std::fabs(dst.h - src.h) < 0.75f;
}

void SdlQuads::Draw(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, float degrees,
                    Tint tint) {
    if (!texture || tint.a == 0 || dst.w <= 0 || dst.h <= 0) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    ++_drawn;
    float turn = std::fmod(degrees, 360.0f);
    if (turn < 0) turn += 360.0f;
    const bool upright = turn < 0.05f || turn > 359.95f;
    if (upright && NaturalSize(src, dst)) {
        // Keep the centre where it was asked for, then round to the pixel grid.
        const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
        const SDL_Rect exact{static_cast<int>(std::lround(cx - src.w * 0.5f)),
                             static_cast<int>(std::lround(cy - src.h * 0.5f)), src.w, src.h};
        SDL_RenderCopy(_renderer, texture, &src, &exact);
        return;
    }
    if (upright) {
        ++_scaled;
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
        return;
    }
    ++_rotated;
    SDL_RenderCopyExF(_renderer, texture, &src, &dst, turn, nullptr, SDL_FLIP_NONE);
}

}  // namespace Platform::Sdl
