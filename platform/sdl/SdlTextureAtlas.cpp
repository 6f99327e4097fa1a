// The pixels are uploaded once as a static RGBA32 texture with blending on and then freed; only the sprite
// table stays in memory beside the texture.
#include "platform/sdl/SdlTextureAtlas.h"

namespace Platform::Sdl {

std::unique_ptr<SdlTextureAtlas> SdlTextureAtlas::Upload(SDL_Renderer* renderer, Art::ArtAtlas atlas,
                                                         std::string& error) {
    std::unique_ptr<SdlTextureAtlas> out(new SdlTextureAtlas());
    const Art::PixelImage& img = atlas.image;
    out->_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.Width(),
                                      img.Height());
    if (!out->_texture || SDL_UpdateTexture(out->_texture, nullptr, img.Bytes(), img.Pitch()) != 0) {
        error = "cannot upload atlas " + atlas.name + ": " + SDL_GetError();
        if (out->_texture) SDL_DestroyTexture(out->_texture);
        out->_texture = nullptr;
        return nullptr;
    }
    SDL_SetTextureBlendMode(out->_texture, SDL_BLENDMODE_BLEND);
    // The pixels now live in the texture; keep only the sprite table.
    atlas.image = Art::PixelImage();
    out->_atlas = std::move(atlas);
    return out;
}

SdlTextureAtlas::~SdlTextureAtlas() {
    if (_texture) SDL_DestroyTexture(_texture);
}

}  // namespace Platform::Sdl
