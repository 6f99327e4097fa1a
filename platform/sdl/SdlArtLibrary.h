// The generated atlases as the scene sees them and as the renderer draws them. The scene holds
// a stable description of each atlas (frames in logical pixels: 100 per world unit, or one per
// canvas unit), while the textures behind it are painted at the window's current scale and
// repainted when the window changes size; the renderer maps a frame to its real texture pixels.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/art/GeneratedArt.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/sdl/SdlTextureAtlas.h"

namespace Platform::Sdl {

class SdlArtLibrary final {
public:
    static constexpr float LOGICAL_PIXELS_PER_UNIT = 100.0f;

    explicit SdlArtLibrary(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlArtLibrary();
    SdlArtLibrary(const SdlArtLibrary&) = delete;
    SdlArtLibrary& operator=(const SdlArtLibrary&) = delete;

    /// Paints every atlas (and the backdrop, viewWidth x viewHeight pixels) for this scale. Cheap
    /// to call every frame: it repaints only when the scale or the view size changed.
    void Prepare(const Art::ArtScale& scale, int viewWidth, int viewHeight);
    /// The description of a generated atlas by its name ("block", "ui", ...), or null.
    std::shared_ptr<const SpriteAtlas> Atlas(const std::string& name) const;

    struct Source {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{};
    };
    /// The texture and real pixels of a frame of one of our atlases; texture null otherwise.
    Source Lookup(const SpriteAtlas* atlas, const SpriteFrame* frame) const;
    /// A white square for plain colour rectangles.
    Source White() const { return {_white, {0, 0, 4, 4}}; }
    SDL_Texture* Backdrop() const { return _backdrop; }
    int Repaints() const { return _repaints; }

private:
    struct Entry {
        std::shared_ptr<const SpriteAtlas> description;
        std::unique_ptr<SdlTextureAtlas> texture;
    };
    static std::shared_ptr<const SpriteAtlas> Describe(const Art::ArtAtlas& art);
    void MakeBackdrop(int width, int height);

    SDL_Renderer* _renderer;
    std::map<std::string, Entry> _atlases;
    std::map<const SpriteAtlas*, const Entry*> _byDescription;
    SDL_Texture* _white = nullptr;
    SDL_Texture* _backdrop = nullptr;
    Art::ArtScale _scale{-1, -1};
    int _viewWidth = -1, _viewHeight = -1;
    int _repaints = 0;
};

}  // namespace Platform::Sdl
