// Decoding skips a byte that starts no valid sequence and goes on with the next, so the filters above see
// whole code points only; validity and categories are utf8proc's.
#include "platform/unicode/UnicodeCategory.h"

#include <utf8proc.h>

namespace Platform::Unicode {

namespace {
// Converts between UTF-8 and code points and sorts code points into a few categories, leaving the
// character data to utf8proc. The two directions treat bad input differently: decoding drops it,
// while encoding writes this replacement character.
constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t MAX_CODE_POINT = 0x10FFFF;
}  // namespace

Category GeneralCategory(char32_t codePoint) {
    // Tested before the cast, as values above 0x7FFFFFFF do not fit the signed type.
    if (codePoint > MAX_CODE_POINT) return Category::UNASSIGNED;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(codePoint))) {
        case UTF8PROC_CATEGORY_CN:
            return Category::UNASSIGNED;
        case UTF8PROC_CATEGORY_CO:
            return Category::PRIVATE_USE;
        case UTF8PROC_CATEGORY_CS:
            return Category::SURROGATE;
        default:
            return Category::OTHER;
    }
}

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so the byte count is always room enough.
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    auto left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &codePoint);
        // Moving on by one byte ensures that the loop ends: the bytes 41 FF 42 give A and B.
        if (used <= 0) {
            ++bytes;
            --left;
            continue;
        }
        out.push_back(static_cast<char32_t>(codePoint));
        bytes += used;
        left -= used;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // What remains encodes to 1 to 4 bytes, so it fits the buffer; 0xD800 becomes U+FFFD, three
    // bytes.
    if (codePoint > MAX_CODE_POINT || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = REPLACEMENT;
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(codePoint), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace Platform::Unicode
