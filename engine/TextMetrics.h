// Measuring text for layout in the core (caret placement, fitting). The drawing backend installs
// one that asks the real font; the default estimates from character classes, which is enough for
// headless runs and tests: East Asian wide characters one em, others about half an em.
#pragma once

#include <cstddef>
#include <string_view>

namespace Platform {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    /// Advance width of utf8 at fontSize (same units as fontSize).
    virtual float Width(std::string_view utf8, float fontSize, bool bold) const;

    /// Number of code points in utf8 (malformed bytes count one each).
    static std::size_t CodePointCount(std::string_view utf8);
    /// Byte offset of code point index (clamped to the end).
    static std::size_t ByteOffset(std::string_view utf8, std::size_t codePoint);
    /// Decodes the code point at byte offset i and moves i past it; U+FFFD for malformed bytes.
    static char32_t Next(std::string_view utf8, std::size_t& i);
};

}  // namespace Platform
