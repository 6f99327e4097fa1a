// The Unicode general category of a code point, and UTF-8 decoding into code points, for text
// filters that must know what a character is (unassigned, private use, a surrogate) rather than
// match byte patterns. The character data is the installed utf8proc's Unicode version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Unicode {

/// The categories the game asks about; every other category reads as OTHER.
enum class Category { UNASSIGNED, PRIVATE_USE, SURROGATE, OTHER };

/// Cn for unassigned code points and for anything above U+10FFFF.
Category GeneralCategory(char32_t codePoint);

/// The code points of UTF-8 text; a byte that starts no valid sequence is skipped.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
/// Appends one code point as UTF-8 (surrogates and values above U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace Platform::Unicode
