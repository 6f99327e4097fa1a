// A generated atlas uploaded as one texture, with its sprites looked up by name. One texture per
// atlas keeps the draw calls of a board or a window on the same texture.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/art/ArtAtlas.h"

namespace Platform::Sdl {

class SdlTextureAtlas final {
public:
    /// Null, with `error` set, when the texture cannot be made.
    static std::unique_ptr<SdlTextureAtlas> Upload(SDL_Renderer* renderer, Art::ArtAtlas atlas,
                                                   std::string& error);
    ~SdlTextureAtlas();
    SdlTextureAtlas(const SdlTextureAtlas&) = delete;
    SdlTextureAtlas& operator=(const SdlTextureAtlas&) = delete;

    SDL_Texture* Texture() const { return _texture; }
    const Art::ArtAtlas& Atlas() const { return _atlas; }
    const Art::ArtSprite* Find(const std::string& sprite) const { return _atlas.Find(sprite); }

private:
    SdlTextureAtlas() = default;
    SDL_Texture* _texture = nullptr;
    Art::ArtAtlas _atlas;
};

}  // namespace Platform::Sdl
