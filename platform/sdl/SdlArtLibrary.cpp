// The atlases are painted in parallel and handed to SDL in a fixed order; the first description of each stays
// for the run, since sprites handed out keep pointing at it, and only the textures behind it change.
#include "platform/sdl/SdlArtLibrary.h"

#include <cmath>
#include <future>
#include <optional>
#include <vector>

#include "platform/Log.h"

namespace Platform::Sdl {

// Variants, the white square and the backdrop are raw SDL handles and are released here; the atlas
// textures go with their Entry objects afterwards. The renderer is borrowed, so it must outlive
// the library, which is why the engine resets its art before its display.
SdlArtLibrary::~SdlArtLibrary() {
    DropVariants();
    if (_white) SDL_DestroyTexture(_white);
    if (_backdrop) SDL_DestroyTexture(_backdrop);
}

// Converts painted pixels to logical ones with k. A world atlas painted at 50 pixels per unit has
// k = 100 / 50 = 2, so a sprite at x = 30 is described at 60, and one 1.5 units wide as 150. Sizes
// come straight from units and do not pass through k. Frames keep the order of art.sprites, which
// Lookup relies on.
std::shared_ptr<const SpriteAtlas> SdlArtLibrary::Describe(const Art::ArtAtlas& art) {
    const bool canvas = art.space == Art::ArtSpace::CANVAS;
    const float logical = canvas ? 1.0f : LOGICAL_PIXELS_PER_UNIT;
    const float k = logical / art.pixelsPerUnit;
    std::vector<SpriteFrame> frames;
    frames.reserve(art.sprites.size());
    for (const Art::ArtSprite& s : art.sprites) {
        frames.push_back({s.name, static_cast<int>(std::lround(s.x * k)),
                          static_cast<int>(std::lround(s.y * k)),
                          static_cast<int>(std::lround(s.unitsWide * logical)),
                          static_cast<int>(std::lround(s.unitsHigh * logical))});
    }
    return std::make_shared<const SpriteAtlas>(art.name, static_cast<int>(std::lround(art.image.Width() * k)),
                                               static_cast<int>(std::lround(art.image.Height() * k)),
                                               std::move(frames), LOGICAL_PIXELS_PER_UNIT);
}

void SdlArtLibrary::Prepare(const Art::ArtScale& scale, int viewWidth, int viewHeight) {
    if (!_white) {
        _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
        const std::vector<Uint32> px(16, 0xFFFFFFFFu);
        if (_white) {
            SDL_UpdateTexture(_white, nullptr, px.data(), 16);
            SDL_SetTextureBlendMode(_white, SDL_BLENDMODE_BLEND);
        }
    }
    if (viewWidth != _viewWidth || viewHeight != _viewHeight) {
        _viewWidth = viewWidth;
        _viewHeight = viewHeight;
        if (_backdrop) SDL_DestroyTexture(_backdrop);
        _backdrop = nullptr;
        _backdropPainted = false;
    }
    if (scale.pixelsPerWorldUnit == _scale.pixelsPerWorldUnit &&
        scale.pixelsPerCanvasUnit == _scale.pixelsPerCanvasUnit && scale.colourBlind == _scale.colourBlind)
        return;
    _scale = scale;
    ++_repaints;
    DropVariants();
    // The atlases are painted side by side (pure pixel work, each on its own), then handed to SDL
    // here in their fixed order.
    // The page (WebAssembly without threads) paints them one after another.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr std::launch PAINT = std::launch::deferred;
#else
    constexpr std::launch PAINT = std::launch::async;
#endif
    std::vector<std::future<std::optional<Art::ArtAtlas>>> painting;
    for (const std::string& name : Art::GeneratedArt::Names())
        painting.push_back(
            std::async(PAINT, [name, scale] { return Art::GeneratedArt::Build(name, scale); }));
    for (std::size_t i = 0; i < painting.size(); ++i) {
        const std::string& name = Art::GeneratedArt::Names()[i];
        auto art = painting[i].get();
        if (!art) continue;
        Entry& entry = _atlases[name];
        // The first description stays for the whole run: sprites handed out keep pointing at it.
        if (!entry.description) entry.description = Describe(*art);
        std::string error;
        auto texture = SdlTextureAtlas::Upload(_renderer, std::move(*art), error);
        if (!texture) {
            Log::Write(error);
            continue;
        }
        entry.texture = std::move(texture);
        _byDescription[entry.description.get()] = &entry;
    }
}

SDL_Texture* SdlArtLibrary::Backdrop() {
    if (!_backdropPainted) MakeBackdrop(_viewWidth, _viewHeight);
    return _backdrop;
}

void SdlArtLibrary::MakeBackdrop(int width, int height) {
    _backdropPainted = true;
    if (width <= 0 || height <= 0) return;
    // Only soft light and gradients: painted at half the view's size and drawn stretched with
    // linear filtering, it looks the same for a quarter of the painting (most of a phone's first frame).
    width = (width + 1) / 2;
    height = (height + 1) / 2;
    const Art::PixelImage img = Art::GeneratedArt::Backdrop(width, height);
    _backdrop = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!_backdrop) return;
    SDL_UpdateTexture(_backdrop, nullptr, img.Bytes(), img.Pitch());
    SDL_SetTextureScaleMode(_backdrop, SDL_ScaleModeLinear);
    // Opaque: a straight copy, no blending.
    SDL_SetTextureBlendMode(_backdrop, SDL_BLENDMODE_NONE);
}

std::shared_ptr<const SpriteAtlas> SdlArtLibrary::Atlas(const std::string& name) const {
    auto found = _atlases.find(name);
    return found == _atlases.end() ? nullptr : found->second.description;
}

// The frame's position in the description's array picks the sprite at the same position in the
// current art, whose rectangle is in real texture pixels. The frame must therefore point into this
// atlas's own frames, not at a copy. An atlas that was never uploaded gives an empty Source.
SdlArtLibrary::Source SdlArtLibrary::Lookup(const SpriteAtlas* atlas, const SpriteFrame* frame) const {
    auto found = _byDescription.find(atlas);
    if (found == _byDescription.end() || !found->second->texture || !frame) return {};
    const auto index = static_cast<std::size_t>(frame - &atlas->frame(0));
    const Art::ArtAtlas& art = found->second->texture->Atlas();
    if (index >= art.sprites.size()) return {};
    const Art::ArtSprite& s = art.sprites[index];
    return {found->second->texture->Texture(), {s.x, s.y, s.width, s.height}};
}

}  // namespace Platform::Sdl

namespace Platform::Sdl {

// Forgets the request counts and the unavailable marks along with the textures, so each size has
// to earn its painting again.
void SdlArtLibrary::DropVariants() {
    for (auto& [key, v] : _variants)
        if (v.texture) SDL_DestroyTexture(v.texture);
    _variants.clear();
}

// Sweeps once every 60 frames and drops what has gone unused for more than 180. A variant last
// used on frame 100 survives the sweep at 240 (140 frames) and goes at 300 (200 frames).
void SdlArtLibrary::Tick() {
    ++_frame;
    if (_frame % 60 != 0) return;
    for (auto it = _variants.begin(); it != _variants.end();) {
        if (_frame - it->second.lastUsed > 180) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _variants.erase(it);
        } else {
            ++it;
        }
    }
}

// A scale-in asks for a new size every frame; those passing sizes are never painted but would
// hold their places until they age out, leaving none for the size the window comes to rest at.
void SdlArtLibrary::MakeRoom() {
    auto oldest = _variants.end();
    for (auto it = _variants.begin(); it != _variants.end();) {
        // Entries touched on the current frame are kept in both steps, since their textures may
        // already have been handed out for drawing.
        if (!it->second.texture && it->second.lastUsed != _frame) {
            it = _variants.erase(it);
            continue;
        }
        if (it->second.lastUsed != _frame &&
            (oldest == _variants.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
        ++it;
    }
    // Dropping unpainted sizes may have freed enough; otherwise the least recently used texture
    // goes. If everything was used on this frame, nothing is freed and Variant returns an empty
    // Source.
    if (_variants.size() < MAX_VARIANTS || oldest == _variants.end()) return;
    if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
    _variants.erase(oldest);
}

SdlArtLibrary::Source SdlArtLibrary::Variant(const SpriteAtlas* atlas, const SpriteFrame* frame, int width,
                                             int height) {
    static constexpr int REQUESTS_BEFORE_PAINTING = 3;
    if (!atlas || !frame || !_byDescription.count(atlas)) return {};
    const auto index = static_cast<std::size_t>(frame - &atlas->frame(0));
    auto found = _variants.find({atlas, index, width, height});
    if (found == _variants.end()) {
        if (_variants.size() >= MAX_VARIANTS) MakeRoom();
        if (_variants.size() >= MAX_VARIANTS) return {};
        found = _variants.emplace(VariantKey{atlas, index, width, height}, SizedTexture{}).first;
    }
    SizedTexture& v = found->second;
    v.lastUsed = _frame;
    if (v.texture) return {v.texture, {0, 0, width, height}};
    // Counts calls: the first two for a size return nothing and the third paints it.
    if (v.unavailable || ++v.requests < REQUESTS_BEFORE_PAINTING) return {};
    const auto image = Art::GeneratedArt::PaintAtSize(atlas->name(), frame->name, width, height, _scale);
    if (image)
        v.texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    // Reached when the sprite cannot be painted at this size or SDL gives no texture. The mark
    // stops further attempts for as long as the entry lives.
    if (!v.texture) {
        v.unavailable = true;
        return {};
    }
    // The image is present here, because a texture is only created after it was painted.
    SDL_UpdateTexture(v.texture, nullptr, image->Bytes(), image->Pitch());
    SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
    return {v.texture, {0, 0, width, height}};
}

}  // namespace Platform::Sdl
