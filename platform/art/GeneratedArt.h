// The game's sprite atlases, painted by our own code at start-up at the scale they will be shown
// (pixels per world unit for the board and effects, pixels per canvas unit for the windows), so
// a sprite at its natural size is drawn pixel for pixel. Rebuilt when the window changes size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/art/ArtAtlas.h"

namespace Platform::Art {

struct ArtScale {
    float pixelsPerWorldUnit = 48;     // 960 px window / 20 world units
    float pixelsPerCanvasUnit = 0.5f;  // 540 px window / 1080 canvas units
    /// The board's colours for colour-blind players (BoardColours).
    bool colourBlind = false;
};

class GeneratedArt final {
public:
    /// The names Build knows: "block", "ui", "fx", "trophy" (Trophy_1..10, TrophyShadow), "roman" (1..5),
    /// "props" (the rotate props' pictures).
    static const std::vector<std::string>& Names();
    /// Paints the atlas of that name, or nothing for a name we do not make.
    static std::optional<ArtAtlas> Build(const std::string& name, const ArtScale& scale);

    /// A sprite painted at exactly width x height pixels, for sprites whose look does not depend
    /// on one size (the interface's buttons, panels, rows, fields, toggles); nothing for others.
    static std::optional<PixelImage> PaintAtSize(const std::string& atlas, const std::string& sprite,
                                                 int width, int height, const ArtScale& scale);

    /// The colour of the cell standing on board column x, row y (0..8): honey to coral, or
    /// yellow to amber in the colour-blind palette.
    static Rgba BoardCellColour(int x, int y, bool colourBlind = false);
    /// A bevelled rounded cell of `pixels` square in the given colour.
    static PixelImage Cell(int pixels, Rgba base);
    /// The opaque sky behind everything, made at the size of the game area in pixels.
    static PixelImage Backdrop(int width, int height);
    /// The trophy of a tier 1..10 (a wooden cup up to a crowned ruby), `pixels` square.
    static PixelImage Trophy(int pixels, int tier);
    /// The empty place of a day without a trophy: the cup's outline, faint.
    static PixelImage TrophyPlace(int pixels);
};

}  // namespace Platform::Art
