// Measures at the nearest whole pixel size of at least 4 and scales back, and falls back to the core's
// estimate when the font cannot measure the text.
#include "platform/sdl/TtfTextMetrics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform::Sdl {

float TtfTextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    if (utf8.empty()) return 0.0f;
    // Measured at a size the font opens well, then scaled back to the asked one.
    const int pixels = std::max(4, static_cast<int>(std::lround(fontSize)));
    TTF_Font* font = _text.Font(pixels, bold);
    int width = 0, height = 0;
    if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &width, &height) != 0)
        return TextMetrics::Width(utf8, fontSize, bold);
    return static_cast<float>(width) * fontSize / static_cast<float>(pixels);
}

}  // namespace Platform::Sdl
