// The generated atlases as the scene sees them and as the renderer draws them. The scene holds
// a stable description of each atlas (frames in logical pixels: 100 per world unit, or one per
// canvas unit), while the textures behind it are painted at the window's current scale and
// repainted when the window changes size; the renderer maps a frame to its real texture pixels.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/SpriteAtlas.h"
#include "platform/art/GeneratedArt.h"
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
    /// The backdrop at the view's size, painted on first use after a size change: a headless run
    /// that takes no screenshot never paints it.
    SDL_Texture* Backdrop();
    /// The frame painted at exactly width x height pixels, for a sprite shown at another size
    /// than its own. Made once the same size has been asked for on a few frames (so a scale
    /// tween does not paint a texture a frame); texture null until then, or for sprites that
    /// only come in one size.
    Source Variant(const SpriteAtlas* atlas, const SpriteFrame* frame, int width, int height);
    /// Counts frames for the variants' lifetimes; the renderer calls it once a frame.
    void Tick();
    std::size_t VariantCount() const { return _variants.size(); }
    int Repaints() const { return _repaints; }

private:
    struct Entry {
        std::shared_ptr<const SpriteAtlas> description;
        std::unique_ptr<SdlTextureAtlas> texture;
    };
    static std::shared_ptr<const SpriteAtlas> Describe(const Art::ArtAtlas& art);
    void MakeBackdrop(int width, int height);

    struct SizedTexture {
        SDL_Texture* texture = nullptr;
        int requests = 0;
        bool unavailable = false;
        std::uint64_t lastUsed = 0;
    };
    using VariantKey = std::tuple<const SpriteAtlas*, std::size_t, int, int>;
    static constexpr std::size_t MAX_VARIANTS = 96;
    void DropVariants();
    /// Frees a place: passing sizes first, else the face unused the longest.
    void MakeRoom();

    SDL_Renderer* _renderer;
    std::map<std::string, Entry> _atlases;
    std::map<VariantKey, SizedTexture> _variants;
    std::uint64_t _frame = 0;
    std::map<const SpriteAtlas*, const Entry*> _byDescription;
    SDL_Texture* _white = nullptr;
    SDL_Texture* _backdrop = nullptr;
    Art::ArtScale _scale{-1, -1};
    int _viewWidth = -1, _viewHeight = -1;
    bool _backdropPainted = false;
    int _repaints = 0;
};

}  // namespace Platform::Sdl
