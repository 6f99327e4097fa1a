// Runs are looked up by string view, so a text drawn every frame costs no copy, and a run that failed to
// render is kept as empty so a bad string is not tried again each frame.
#include "platform/sdl/TextCache.h"

#include <algorithm>

#include "engine/TextMetrics.h"
#include "platform/Log.h"

namespace Platform::Sdl {

TextCache::TextCache(SDL_Renderer* renderer, FontFace face) : _renderer(renderer), _face(std::move(face)) {}

TextCache::~TextCache() {
    for (auto& [key, run] : _runs) SDL_DestroyTexture(run.texture);
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
}

void TextCache::SetFace(FontFace face) {
    for (auto& [key, run] : _runs) SDL_DestroyTexture(run.texture);
    _runs.clear();
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    _face = std::move(face);
    _missingGlyphs = false;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFontIndex(_face.file.c_str(), pixelSize, _face.index);
    if (!font) Log::Write("Font " + _face.file + " cannot be opened: " + TTF_GetError());
    if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    _fonts[key] = font;
    return font;
}

const TextRun* TextCache::Get(std::string_view utf8, int pixelSize, int wrapWidth, TextAlign align,
                              bool bold) {
    if (utf8.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 400);
    wrapWidth = std::max(wrapWidth, 0);
    // Looked up by view, so a run drawn every frame costs no string copy.
    auto found = _runs.find(std::make_tuple(utf8, pixelSize, wrapWidth, static_cast<int>(align), bold));
    if (found != _runs.end()) {
        found->second.lastUsed = _frame;
        return found->second.texture ? &found->second : nullptr;
    }
    Key key{std::string(utf8), pixelSize, wrapWidth, static_cast<int>(align), bold};
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return nullptr;
    // Asked once per new run, never per frame.
    for (std::size_t i = 0; i < utf8.size() && !_missingGlyphs;) {
        const char32_t c = TextMetrics::Next(utf8, i);
        if (c > 0x20 && c != 0x7F && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)))
            _missingGlyphs = true;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    const std::string& text = std::get<0>(key);
    if (wrapWidth > 0) {
        TTF_SetFontWrappedAlign(font, align == TextAlign::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == TextAlign::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    TextRun run;
    if (surface) {
        run.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        run.width = surface->w;
        run.height = surface->h;
        SDL_FreeSurface(surface);
        if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
    }
    run.lastUsed = _frame;
    // A failed run is remembered as empty so a bad string is not re-rendered every frame.
    auto& stored = _runs[std::move(key)] = run;
    return stored.texture ? &stored : nullptr;
}

bool TextCache::Measure(std::string_view utf8, int pixelSize, int& width, int& height) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return false;
    return TTF_SizeUTF8(font, std::string(utf8).c_str(), &width, &height) == 0;
}

void TextCache::EndFrame(std::uint64_t maxIdleFrames) {
    ++_frame;
    for (auto it = _runs.begin(); it != _runs.end();) {
        if (_frame - it->second.lastUsed > maxIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = _runs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Platform::Sdl
