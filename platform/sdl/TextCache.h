// Text drawing through SDL2_ttf: one face (Latin and Chinese), opened once per pixel size, and a
// cache of rendered runs. Each distinct string is rasterised once, white, into a texture that the
// renderer tints and blits; runs unused for a while are dropped so a ticking score does not grow
// the cache without bound.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/sdl/FontLocator.h"

namespace Platform::Sdl {

enum class TextAlign { LEFT, CENTER, RIGHT };

struct TextRun {
    SDL_Texture* texture = nullptr;  // white on transparent; owned by the cache
    int width = 0, height = 0;       // pixels
    std::uint64_t lastUsed = 0;
};

class TextCache final {
public:
    TextCache(SDL_Renderer* renderer, FontFace face);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The run for a UTF-8 string at a pixel size (typically 20..80 px). wrapWidth > 0 breaks
    /// lines at that many pixels, aligning them as asked. Null for an empty string or a failure
    /// (logged once per font size).
    const TextRun* Get(std::string_view utf8, int pixelSize, int wrapWidth = 0,
                       TextAlign align = TextAlign::LEFT, bool bold = false);
    /// Measures a single line without caching, in pixels.
    bool Measure(std::string_view utf8, int pixelSize, int& width, int& height);
    /// Advances the cache's frame counter and drops runs unused for `maxIdleFrames` frames.
    void EndFrame(std::uint64_t maxIdleFrames = 180);
    std::size_t RunCount() const { return _runs.size(); }
    /// The face's font at a size, opened on first use; null when the face cannot be opened.
    TTF_Font* Font(int pixelSize, bool bold = false);
    /// Whether a run drawn so far had a character the face lacks (drawn as the face's blank).
    bool MissingGlyphs() const { return _missingGlyphs; }
    /// Draws with another face from now on: every font and run of the old one goes.
    void SetFace(FontFace face);

private:
    using Key = std::tuple<std::string, int, int, int, bool>;
    SDL_Renderer* _renderer;
    FontFace _face;
    std::map<int, TTF_Font*> _fonts;
    std::map<Key, TextRun, std::less<>> _runs;
    std::uint64_t _frame = 0;
    bool _missingGlyphs = false;
};

}  // namespace Platform::Sdl
