// The font lookup for a build without fontconfig (the page): nothing is found here, and the
// caller names its font file through SdlEngine::Options::font instead.
#include "platform/sdl/FontLocator.h"

namespace Platform::Sdl {

std::optional<FontFace> FontLocator::FindLatinAndChinese() {
    return std::nullopt;
}

}  // namespace Platform::Sdl
