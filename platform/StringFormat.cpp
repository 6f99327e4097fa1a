// One pass over the pattern: "{{" and "}}" first, then a hole of up to nine digits closed by "}"; anything
// that is not a hole with an argument is copied as it stands.
#include "platform/StringFormat.h"

#include <cctype>

namespace Platform {

namespace {
// Length of a hole "{digits}" at the start of text, 0 when there is none; its number in index.
std::size_t Hole(std::string_view text, std::size_t& index) {
    std::size_t end = 1;
    index = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end < 10) {
        index = index * 10 + static_cast<std::size_t>(text[end] - '0');
        ++end;
    }
    return end > 1 && end < text.size() && text[end] == '}' ? end + 1 : 0;
}
}  // namespace

std::string StringFormat::Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            out.push_back(rest[0]);
            i += 2;
            continue;
        }
        std::size_t index = 0;
        const std::size_t hole = rest[0] == '{' ? Hole(rest, index) : 0;
        if (hole > 0 && index < args.size()) {
            out.append(*(args.begin() + index));
            i += hole;
            continue;
        }
        out.push_back(rest[0]);
        ++i;
    }
    return out;
}

}  // namespace Platform
