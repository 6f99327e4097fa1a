// The pictures of the rotate props: the turning arrow (on the game screen's rotate button, on
// tray pieces in rotate mode and on the prop token), the props window's obtain-button faces,
// its remaining-count strips and the glow that draws the eye to a free prop.
#pragma once

#include "platform/art/ArtAtlas.h"
#include "platform/art/PixelImage.h"

namespace Platform::Art {

class PropsArt final {
public:
    /// Strips of tokens drawn for the props window: "count_0" .. "count_N" with N tokens.
    static constexpr int COUNT_TOKENS = 3;

    /// The interface atlas "props", ppc pixels per canvas unit.
    static ArtAtlas Atlas(float ppc);
    /// A clockwise arrow bent round a circle, `px` square, in the given colour.
    static PixelImage RotateArrow(int px, Rgba colour);
};

}  // namespace Platform::Art
