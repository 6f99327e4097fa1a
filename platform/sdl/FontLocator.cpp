// fontconfig's sorted sans-serif faces for Chinese are tried in order, and the first whose character set
// holds every required Latin letter, digit and Chinese character of the game's texts is taken.
#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace Platform::Sdl {

namespace {

// Characters every face we accept must draw: Latin letters and digits, and the Chinese of the
// game's texts.
constexpr FcChar32 REQUIRED[] = {'A',    'a',    'z',    '0',    '9',    '!',   0x4E2D,
                                 0x6587, 0x6E38, 0x620F, 0x7ED3, 0x675F, 0xFF01};

bool Covers(FcPattern* font) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch) return false;
    for (FcChar32 c : REQUIRED)
        if (!FcCharSetHasChar(set, c)) return false;
    return true;
}

}  // namespace

std::optional<FontFace> FontLocator::FindLatinAndChinese() {
    if (!FcInit()) return std::nullopt;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn")), FcPatternDestroy);
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
    if (!fonts) return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !Covers(font)) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        return FontFace{reinterpret_cast<const char*>(file), index};
    }
    return std::nullopt;
}

}  // namespace Platform::Sdl
