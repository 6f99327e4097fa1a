// The art routines must put paint where the shapes are, keep sprites apart in the atlas and make
// every sprite the game asks for at the scale it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/art/AtlasPacker.h"
#include "platform/art/GeneratedArt.h"
#include "platform/art/Painter.h"
#include "platform/art/Palette.h"

namespace {

using namespace Platform::Art;

// Checks the drawing code from single distances up to whole atlases, mostly by reading back
// pixels. The Painter and AtlasPacker tests use small made-up images, while the GeneratedArt tests
// build the real sprites and look at their names, sizes and colours. The last test measures colour
// difference in a chain: Middle averages a sprite in linear light, Lab passes that mean through a
// vision matrix into CIELAB, and DeltaE gives the distance between two results.
TEST(Painter, DistancesHaveTheRightSign) {
    struct Case {
        const char* what;
        float d;
        int sign;
    };
    // The box has its centre at 10,10, half sizes of 5 and a corner radius of 2. The point
    // 14.8,14.8 is within the straight sides at 15, but it lies 1.8 from the arc centre 13,13 on
    // both axes, about 2.55 away, so the rounding leaves it outside. The star's top tip is at y =
    // 10, between the samples at 14 and 5. The notch sample is 35 below the centre, past the inner
    // radius of 18 and between two lower tips.
    const Case cases[] = {
        {"box centre", Painter::RoundedBox(10, 10, 10, 10, 5, 5, 2), -1},
        {"box just outside a side", Painter::RoundedBox(15.5f, 10, 10, 10, 5, 5, 2), 1},
        {"box corner cut by the radius", Painter::RoundedBox(14.8f, 14.8f, 10, 10, 5, 5, 2), 1},
        {"box inside near the corner", Painter::RoundedBox(13, 13, 10, 10, 5, 5, 2), -1},
        {"circle centre", Painter::Circle(3, 4, 3, 4, 1), -1},
        {"circle outside", Painter::Circle(5, 4, 3, 4, 1), 1},
        {"star centre", Painter::Star(50, 50, 50, 50, 40, 18, 5), -1},
        {"star near its top tip", Painter::Star(50, 14, 50, 50, 40, 18, 5), -1},
        {"star above its top tip", Painter::Star(50, 5, 50, 50, 40, 18, 5), 1},
        {"star in the notch between tips", Painter::Star(50, 85, 50, 50, 40, 18, 5), 1},
        {"star far away", Painter::Star(0, 0, 50, 50, 40, 18, 5), 1},
    };
    // A distance of exactly zero counts as outside here.
    for (const Case& c : cases) EXPECT_EQ(c.d < 0 ? -1 : 1, c.sign) << c.what << " d=" << c.d;
    // The side is at x = 15, so 17 must give 2: the value is a real distance, not just a sign.
    EXPECT_NEAR(Painter::RoundedBox(17, 10, 10, 10, 5, 5, 2), 2.0f, 1e-4f);
}

TEST(Painter, BlendComposesOverAndIgnoresPixelsOutside) {
    PixelImage img(2, 1);
    img.Blend(0, 0, Hex(0xFF0000), 1.0f);
    // Half coverage of opaque blue over opaque red gives 127.5 in both channels, and the tolerance
    // of 1 accepts rounding either way. Alpha must stay full.
    img.Blend(0, 0, Hex(0x0000FF, 255), 0.5f);
    const Rgba p = img.At(0, 0);
    EXPECT_EQ(p.a, 255);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 128, 1);
    img.Blend(5, 0, Hex(0xFFFFFF), 1.0f);  // must not write out of bounds (ASan watches)
    // Full coverage with a colour of zero alpha must still leave the pixel clear, so coverage and
    // alpha both count.
    img.Blend(1, 0, Hex(0xFFFFFF, 0), 1.0f);
    EXPECT_EQ(img.At(1, 0).a, 0);
}

TEST(GeneratedArt, CellIsOpaqueInsideClearAtCornersAndLitFromAbove) {
    const PixelImage cell = GeneratedArt::Cell(48, Palette::TRAY_CELL);
    EXPECT_EQ(cell.At(0, 0).a, 0);
    EXPECT_EQ(cell.At(47, 47).a, 0);
    EXPECT_EQ(cell.At(24, 24).a, 255);
    // A rough brightness in whole numbers, weighting green most and blue least. Only the order of
    // two results matters, so it is not scaled back to 0..255.
    auto luma = [](Rgba c) { return c.r * 3 + c.g * 6 + c.b; };
    EXPECT_GT(luma(cell.At(24, 10)), luma(cell.At(24, 44)));
}

TEST(GeneratedArt, BoardColoursRunFromHoneyToCoral) {
    EXPECT_EQ(GeneratedArt::BoardCellColour(0, 0), Palette::CELL_A);
    EXPECT_EQ(GeneratedArt::BoardCellColour(8, 8), Palette::CELL_C);
    EXPECT_EQ(GeneratedArt::BoardCellColour(4, 4), Palette::CELL_B);
    // Positions off the board take the colour of the nearest cell: -3 becomes 0 and 20 becomes 8.
    EXPECT_EQ(GeneratedArt::BoardCellColour(-3, 20), GeneratedArt::BoardCellColour(0, 8));
}

TEST(AtlasPacker, SpritesDoNotOverlapAndKeepTheirPixels) {
    AtlasPacker packer;
    std::vector<PixelImage> images;
    for (int i = 0; i < 30; ++i) {
        // The products are taken before the remainders, so widths run within 10..59 and heights
        // within 5..64. For i = 10 that is 70 % 50 + 10 = 30 wide and 130 % 60 + 5 = 15 high. The
        // mixed sizes keep the packer from meeting a plain grid.
        PixelImage img(10 + i * 7 % 50, 5 + i * 13 % 60);
        // The corner pixel holds i in its red channel, a mark that shows later whether each sprite
        // kept its own pixels.
        img.Set(0, 0, Hex(0x010000 * i + 7));
        images.push_back(img);
        packer.Add("s" + std::to_string(i), img, 1, 1);
    }
    ArtAtlas atlas;
    packer.Pack(atlas, 256);
    // Stops the test on a mismatch, because the loop below uses one index for both lists. It also
    // relies on the atlas listing sprites in the order they were added, whatever their places in
    // the image.
    ASSERT_EQ(atlas.sprites.size(), images.size());
    for (std::size_t i = 0; i < atlas.sprites.size(); ++i) {
        const ArtSprite& a = atlas.sprites[i];
        EXPECT_EQ(a.name, "s" + std::to_string(i));
        EXPECT_LE(a.x + a.width, atlas.image.Width());
        EXPECT_LE(a.y + a.height, atlas.image.Height());
        EXPECT_EQ(atlas.image.At(a.x, a.y), images[i].At(0, 0));
        for (std::size_t j = i + 1; j < atlas.sprites.size(); ++j) {
            const ArtSprite& b = atlas.sprites[j];
            // Two rectangles are apart if a full gap separates them on at least one axis, on
            // either side. Overlap on the other axis is then harmless, as for neighbours in a row.
            const bool apart =
                a.x + a.width + AtlasPacker::GAP <= b.x || b.x + b.width + AtlasPacker::GAP <= a.x ||
                a.y + a.height + AtlasPacker::GAP <= b.y || b.y + b.height + AtlasPacker::GAP <= a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
    }
}

TEST(GeneratedArt, AtlasesHoldTheGameSpritesAtTheShownScale) {
    const ArtScale scale{64, 0.75f};
    const auto block = GeneratedArt::Build("block", scale);
    ASSERT_TRUE(block);
    std::set<std::string> names;
    for (const ArtSprite& s : block->sprites) names.insert(s.name);
    // Board sprites are named by two digits, 00 to 88. The three-digit 000 is a separate sprite
    // for the tray cell.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) EXPECT_TRUE(names.count(std::to_string(x) + std::to_string(y)));
    EXPECT_TRUE(names.count("000"));
    // At 64 pixels to a world unit, this cell is one unit wide.
    EXPECT_EQ(block->Find("000")->width, 64);
    EXPECT_EQ(block->space, ArtSpace::WORLD);

    const auto ui = GeneratedArt::Build("ui", scale);
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->space, ArtSpace::CANVAS);
    ASSERT_TRUE(ui->Find("button"));
    // The button is 480 canvas units wide, and 480 * 0.75 = 360 pixels.
    EXPECT_EQ(ui->Find("button")->width, 360);
    EXPECT_FLOAT_EQ(ui->Find("button")->unitsWide, 480);

    EXPECT_FALSE(GeneratedArt::Build("no-such-atlas", scale));
    // A very small scale shrinks shapes to a few pixels, and each listed atlas must still build.
    for (const std::string& name : GeneratedArt::Names())
        EXPECT_TRUE(GeneratedArt::Build(name, {8, 0.1f})) << name;
}

TEST(GeneratedArt, TenTrophiesReadApart) {
    // Each cup against every other: enough pixels of a clearly other colour that a player tells
    // the tiers apart at the size of a day's trophy, and every cup clearly unlike the empty place.
    const int px = 110;
    std::vector<PixelImage> cups;
    for (int tier = 1; tier <= 10; ++tier) cups.push_back(GeneratedArt::Trophy(px, tier));
    // The empty place goes last, at index 10, so a failure that speaks of tier 11 means this
    // picture.
    cups.push_back(GeneratedArt::TrophyPlace(px));
    auto apart = [&](const PixelImage& a, const PixelImage& b) {
        int n = 0;
        for (int y = 0; y < px; ++y)
            for (int x = 0; x < px; ++x) {
                const Rgba p = a.At(x, y), q = b.At(x, y);
                // The sum of the four channel differences runs from 0 to 1020. Alpha is included,
                // so a different outline counts as well as a different colour.
                const int d =
                    std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
                n += d > 90;
            }
        return n;
    };
    // With 11 pictures this compares 55 pairs. Each must differ in more than 110 * 110 / 20 = 605
    // pixels, a twentieth of the picture.
    for (std::size_t i = 0; i < cups.size(); ++i)
        for (std::size_t j = i + 1; j < cups.size(); ++j)
            EXPECT_GT(apart(cups[i], cups[j]), px * px / 20)
                << "tiers " << i + 1 << " and " << j + 1 << ": " << apart(cups[i], cups[j]);
}

}  // namespace

namespace {

/// A colour in linear light, 0..1 a channel.
struct Linear {
    double r, g, b;
};

double ToLinear(std::uint8_t v) {
    // This is the sRGB decoding curve: a straight line near black, then a power. 10 / 255 is about
    // 0.039 and takes the line, while 11 / 255 is about 0.043 and takes the power. Mixing and
    // averaging below need linear values, since sums of encoded ones do not match how light adds.
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// The mean colour of the middle of a sprite laid over another (or alone), the lower one tinted
/// as the game tints cells; the middle is the central 40 %, inside every rim.
Linear Middle(const ArtAtlas& atlas, const char* top, const char* under = nullptr,
              std::array<double, 3> tint = {1, 1, 1}) {
    // Callers must name sprites that the atlas holds, because the results of Find are used
    // directly.
    const ArtSprite* t = atlas.Find(top);
    const ArtSprite* u = under ? atlas.Find(under) : nullptr;
    double r = 0, g = 0, b = 0;
    int n = 0;
    // The upper bounds are left out: a sprite 64 wide is sampled at x = 19 to 43, which is 25
    // columns. The inner loop also counts n, the divisor of the mean.
    for (int y = t->height * 3 / 10; y < t->height * 7 / 10; ++y)
        for (int x = t->width * 3 / 10; x < t->width * 7 / 10; ++x, ++n) {
            const Rgba over = atlas.image.At(t->x + x, t->y + y);
            Linear base{0, 0, 0};
            if (u) {
                // The same offset is used in both sprites, so the lower one must reach at least as
                // far as the sampled middle of the upper.
                const Rgba c = atlas.image.At(u->x + x, u->y + y);
                base = {ToLinear(c.r) * tint[0], ToLinear(c.g) * tint[1], ToLinear(c.b) * tint[2]};
            }
            // Colours are not multiplied by alpha beforehand, so it is applied here. With no lower
            // sprite the base is black, and clear parts darken the mean.
            const double a = over.a / 255.0;
            r += ToLinear(over.r) * a + base.r * (1 - a);
            g += ToLinear(over.g) * a + base.g * (1 - a);
            b += ToLinear(over.b) * a + base.b * (1 - a);
        }
    return {r / n, g / n, b / n};
}

using Matrix = std::array<std::array<double, 3>, 3>;

/// Machado, Oliveira and Fernandes (2009) at full severity, on linear RGB.
const std::pair<const char*, Matrix> VISIONS[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

std::array<double, 3> Lab(const Linear& c, const Matrix& m) {
    // The matrices have negative and above-one entries, so results can leave the range. Pure blue
    // under protanopia gives red -0.204868, which becomes 0.
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double r = clamp(m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b);
    const double g = clamp(m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b);
    const double b = clamp(m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b);
    // Linear RGB becomes XYZ divided by the D65 white point. White then gives nearly 1 on each
    // axis, hence a lightness of 100 and almost no colour.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // Near zero the cube root is too steep, so CIELAB uses a line there. The two meet at about
    // 0.207 where t = 0.008856.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    // The plain straight-line distance in CIELAB, known as CIE76.
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

}  // namespace

// Every pair of board roles a player must tell apart, seen through a simulation of each common
// colour-vision deficiency: the least CIELAB distance among them is printed for both palettes, and
// the colour-blind one must keep every pair clearly apart.
TEST(GeneratedArt, TheColourBlindPaletteKeepsTheBoardsRolesApartUnderEachDeficiency) {
    // The tint of a piece that fits nowhere, as the game paints its cells.
    const std::array<double, 3> noFitTint{0.0, ToLinear(150), 1.0};
    struct Role {
        const char* name;
        // Roles of one group are never compared with each other, so cells may shade into one
        // another across the board.
        const char* group;
        Linear colour;
    };
    for (const bool colourBlind : {false, true}) {
        ArtScale scale;
        scale.pixelsPerWorldUnit = 64;
        scale.colourBlind = colourBlind;
        const auto block = GeneratedArt::Build("block", scale);
        ASSERT_TRUE(block);
        // Roles drawn in two layers are measured as the player sees them, with the upper sprite
        // blended over the one beneath.
        const Role roles[] = {
            {"slot", "slot", Middle(*block, "slot")},
            {"cell 00", "cell", Middle(*block, "00")},
            {"cell 44", "cell", Middle(*block, "44")},
            {"cell 88", "cell", Middle(*block, "88")},
            {"tray cell", "cell", Middle(*block, "000")},
            {"landing", "landing", Middle(*block, "highlight", "slot")},
            {"line to clear", "lit", Middle(*block, "lit", "44")},
            {"fits nowhere", "nofit", Middle(*block, "nofit", "000", noFitTint)},
        };
        for (const auto& [vision, matrix] : VISIONS) {
            // Larger than a real CIELAB distance, so the first pair compared replaces it.
            double least = 1e9;
            std::string pair;
            for (std::size_t i = 0; i < std::size(roles); ++i)
                for (std::size_t j = i + 1; j < std::size(roles); ++j) {
                    // One side is made a std::string so that the text is compared, not the
                    // pointers. The four cell roles drop 6 of the 28 pairs, leaving 22.
                    if (std::string(roles[i].group) == roles[j].group) continue;
                    const double d = DeltaE(Lab(roles[i].colour, matrix), Lab(roles[j].colour, matrix));
                    if (d < least) {
                        least = d;
                        pair = std::string(roles[i].name) + " / " + roles[j].name;
                    }
                }
            std::printf("%s palette, %s: least distance %.1f (%s)\n", colourBlind ? "colour-blind" : "warm",
                        vision, least, pair.c_str());
            // Only this palette has a limit to meet; the warm one is measured for the printed line
            // alone.
            if (colourBlind) {
                EXPECT_GE(least, 20.0) << vision << ": " << pair;
            }
        }
    }
}
