// UTF-8 walking shared by text editing and measuring. Malformed sequences are stepped over one
// byte at a time so nothing typed can make a loop stall or read past the end.
#include "engine/TextMetrics.h"

namespace Platform {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

char32_t TextMetrics::Next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = len == 1 ? b0 : (b0 & (0x7F >> len));
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += len;
    return c;
}

std::size_t TextMetrics::CodePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) Next(utf8, i);
    return n;
}

std::size_t TextMetrics::ByteOffset(std::string_view utf8, std::size_t codePoint) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < codePoint && i < utf8.size(); ++n) Next(utf8, i);
    return i;
}

float TextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    float em = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) em += IsWide(Next(utf8, i)) ? 1.0f : 0.55f;
    return em * fontSize * (bold ? 1.05f : 1.0f);
}

}  // namespace Platform
