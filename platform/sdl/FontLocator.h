// Finds, through fontconfig, one font face that holds both Latin and Chinese glyphs: SDL2_ttf
// draws a string from a single face and never falls back, so a face missing either script would
// show boxes. A .ttc file holds several faces; the index says which one to open.
#pragma once

#include <optional>
#include <string>

namespace Platform::Sdl {

struct FontFace {
    std::string file;
    int index = 0;
};

class FontLocator final {
public:
    /// The best installed face covering "Aa1" and common Chinese characters, or nothing.
    static std::optional<FontFace> FindLatinAndChinese();
};

}  // namespace Platform::Sdl
