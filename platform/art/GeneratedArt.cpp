// Every sprite is painted pixel by pixel from a few primitives at the size it is shown; the wood grain is one
// picture spread over the whole board, so it runs on from one cell into the next.
#include "platform/art/GeneratedArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "platform/art/AtlasPacker.h"
#include "platform/art/Painter.h"
#include "platform/art/Palette.h"
#include "platform/art/PropsArt.h"

namespace Platform::Art {

namespace {

using P = Painter;

// Rounds to the nearest whole pixel and returns at least 1, so a tiny scale still gives an image
// that can be painted. At 45 pixels per unit a 0.5 unit sprite is 22.5, which lround takes away
// from zero to 23.
int Px(float units, float perUnit) {
    return std::max(1, static_cast<int>(std::lround(units * perUnit)));
}

PixelImage Slot(int px, const BoardColours& colours) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.44f, r = px * 0.16f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); },
        P::Vertical(Shade(colours.slot, 0.8f), Shade(colours.slot, 1.08f), c - h, c + h));
    return img;
}

Rgba Alpha(Rgba c, std::uint8_t a) {
    return {c.r, c.g, c.b, a};
}

/// Where a held piece would land: a light face over the slot with a dark rim inside its edge, so it
/// stands apart from the dark slots around it by its face and from light cells by its rim.
PixelImage Highlight(int px, const BoardColours& colours) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.42f, r = px * 0.16f;
    auto box = [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); };
    P::Glow(img, box, Alpha(colours.landingGlow, 200), px * 0.07f);
    P::Fill(img, box, Alpha(colours.landing, 235));
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.05f, px * 0.06f); },
        Alpha(colours.litRim, 220));
    return img;
}

/// Drawn over a held piece on the cells it would land on, which it covers: a ring in the landing's light
/// colour inside a dark one, open in the middle, so the piece shows through and the ring stands apart from
/// dark slots by its light part and from placed cells by its dark part.
PixelImage LandingRing(int px, const BoardColours& colours) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.46f, r = px * 0.2f;
    auto box = [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); };
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.045f, px * 0.09f); }, colours.litRim);
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.125f, px * 0.07f); }, colours.landing);
    return img;
}

/// Laid over a cell of a line a held piece would clear: the light face with the dark rim.
PixelImage Lit(int px, const BoardColours& colours) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.46f, r = px * 0.2f, inner = h - px * 0.09f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); }, colours.litRim);
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, inner, inner, r * 0.7f); },
        colours.litFace);
    return img;
}

/// The cell a tap or a key has chosen: a light ring inside a dark one, open in the middle. It lies over
/// the landing ring of that cell, so its dark band covers the landing's whole dark band and its light
/// band only what lies inside it: the chosen cell stands apart from placed cells as much as any landing.
PixelImage Cursor(int px, const BoardColours& colours) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.47f, r = px * 0.22f;
    auto box = [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); };
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.055f, px * 0.11f); }, colours.litRim);
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.14f, px * 0.06f); }, colours.litFace);
    return img;
}

/// Laid over a cell of a piece that fits nowhere: it dims the cell and crosses it with hatching
/// inside an outline, so the state shows without its colour.
PixelImage NoFit(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.46f, r = px * 0.2f;
    auto box = [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); };
    P::Fill(img, box, Hex(0x140A08, 110));
    const float period = px * 0.25f, half = px * 0.045f;
    P::Fill(
        img,
        [=](float x, float y) {
            if (box(x, y) > -px * 0.06f) return 1.0f;
            const float t = std::fmod(x + y, period);
            return std::min(std::abs(t - period * 0.5f) - half, 1.0f);
        },
        Hex(0xFFF4E0, 150));
    P::Fill(
        img, [=](float x, float y) { return P::Ring(box(x, y) + px * 0.03f, px * 0.05f); },
        Hex(0xFFF4E0, 230));
    return img;
}

PixelImage Shadow(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.38f, r = px * 0.2f;
    auto box = [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); };
    P::Glow(img, box, Hex(0x1E0E0A, 70), px * 0.1f);
    P::Fill(img, box, Hex(0x1E0E0A, 80));
    return img;
}

/// Wood grain of one picture spread over the whole board, at a point measured in board cells
/// from the top-left corner: about 0.86 .. 1.06. Rings bend with a slow wave, so the grain runs
/// on from one cell into the next.
float Grain(float u, float v) {
    // The waves depend mostly on v and push the rings sideways by at most 0.5 of a cell. The rings
    // then repeat about every 1.14 cells in u (2 pi / 5.5), so the grain runs down the picture
    // rather than across it.
    const float wave = 0.35f * std::sin(v * 0.9f + u * 0.25f) + 0.15f * std::sin(v * 2.3f);
    const float rings = std::sin((u + wave) * 5.5f + std::sin(v * 0.6f) * 1.2f);
    // Fine lines at 31 radians per cell, close to five in each cell. They share the wave with the
    // rings, so both bend together.
    const float fine = std::sin(u * 31.0f + v * 3.0f + wave * 4.0f);
    return 0.96f + 0.07f * rings + 0.03f * fine;
}

/// Darkens or lightens every painted pixel by the grain at its place on the board.
void Woodgrain(PixelImage& img, float cellPixels, float originU, float originV, float strength) {
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Rgba c = img.At(x, y);
            // A fully clear pixel has no colour to change. Half covered edge pixels do go on and
            // take the grain like the rest.
            if (c.a == 0) continue;
            // Dividing by cellPixels turns a pixel into board cells, and strength scales only the
            // distance from 1. A grain of 0.86 stays 0.86 at strength 1 and becomes 0.72 at
            // strength 2; 1.06 becomes 1.12.
            const float g =
                1.0f + (Grain(originU + x / cellPixels, originV + y / cellPixels) - 1.0f) * strength;
            // The clamp comes before the cast because a float beyond 255 does not fit the byte:
            // 240 * 1.12 is 268.8 and is held at 255.
            auto k = [g](std::uint8_t ch) {
                return static_cast<std::uint8_t>(std::clamp(ch * g, 0.0f, 255.0f));
            };
            // Alpha is written back as it was, so the smooth edges survive the grain.
            img.Set(x, y, {k(c.r), k(c.g), k(c.b), c.a});
        }
}

PixelImage Board(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.49f, r = px * 0.05f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); },
        Shade(Palette::BOARD_RIM, 0.9f));
    // The face is inset by 1.2 % of the picture, and what stays visible of the first fill is the
    // rim.
    const float ih = h - px * 0.012f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, ih, ih, r * 0.8f); },
        P::Vertical(Shade(Palette::BOARD, 1.1f), Shade(Palette::BOARD, 0.85f), c - ih, c + ih));
    // The board is 9.5 cells wide, nine cells and a quarter cell of border on each side. Starting
    // the grain at -0.25 puts grain point (0, 0) at the corner of the first cell, where WoodCell
    // starts too. Change the 9.5 and both origins together, or the cells' grain no longer lines up
    // with the board's.
    Woodgrain(img, px / 9.5f, -0.25f, -0.25f, 2.0f);
    return img;
}

/// A pill or panel: darker rim underneath, a gradient face, a soft gloss over the top half.
PixelImage Face(int w, int h, float radius, Rgba top, Rgba bottom, Rgba rim, float rimPx, bool gloss = true) {
    PixelImage img(w, h);
    // The half sizes stop one pixel short of the picture, which leaves room for the softened edge.
    const float cx = w * 0.5f, cy = h * 0.5f, hw = w * 0.5f - 1, hh = h * 0.5f - 1;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, cx, cy, hw, hh, radius); }, rim);
    // The face is one rim shorter at each end and then lifted by half a rim, so the rim shows thin
    // above and thick below. With hh 74 and a rim of 10 the face has a half height of 64 and a
    // centre 5 higher, leaving 5 pixels of rim at the top and 15 at the bottom.
    const float fh = hh - rimPx;
    P::Fill(
        img,
        [=](float x, float y) {
            return P::RoundedBox(x, y, cx, cy - rimPx * 0.5f, hw - rimPx, fh, radius - rimPx);
        },
        P::Vertical(top, bottom, cy - fh, cy + fh));
    if (!gloss) return img;
    P::Fill(
        img,
        [=](float x, float y) {
            // The gloss band lies between 0.17 and 0.73 of the half height above the centre. Its
            // radius equals its half height, which makes the ends fully round.
            return P::RoundedBox(x, y, cx, cy - hh * 0.45f, hw - rimPx * 3, hh * 0.28f, hh * 0.28f);
        },
        Hex(0xFFFFFF, 60));
    return img;
}

PixelImage Dot(int px, Rgba colour) {
    PixelImage img(px, px);
    const float c = px * 0.5f;
    // The core radius of 0.18 and the glow of 0.32 add up to 0.5, the distance from the centre to
    // the edge of the picture. Enlarging one means shrinking the other, or the halo is cut off
    // square.
    auto core = [=](float x, float y) { return P::Circle(x, y, c, c, px * 0.18f); };
    P::Glow(img, core, colour, px * 0.32f);
    P::Fill(img, core, colour);
    return img;
}

PixelImage StarImage(int px, Rgba colour) {
    PixelImage img(px, px);
    const float c = px * 0.5f;
    auto star = [=](float x, float y) { return P::Star(x, y, c, c * 1.04f, px * 0.4f, px * 0.18f, 5); };
    P::Glow(img, star, Hex(0xFFE9A0, 150), px * 0.09f);
    P::Fill(img, star, P::Vertical(Shade(colour, 1.2f), Shade(colour, 0.85f), px * 0.1f, px * 0.9f));
    return img;
}

/// The cell that stands on board cell (x, y): its own part of the board's wood picture.
PixelImage WoodCell(int px, Rgba base, float u, float v) {
    PixelImage img = GeneratedArt::Cell(px, base);
    // With cellPixels equal to px the picture covers exactly one cell of grain, from u to u + 1,
    // so its right edge meets the left edge of the cell painted at u + 1.
    Woodgrain(img, static_cast<float>(px), u, v, 1.0f);
    return img;
}

PixelImage SaveBox(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f, h = px * 0.47f, r = px * 0.14f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, h, h, r); },
        Shade(Palette::BOARD_RIM, 0.9f));
    const float ih = h - px * 0.05f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, c, c, ih, ih, r * 0.7f); },
        P::Vertical(Shade(Palette::BOARD, 0.8f), Shade(Palette::BOARD, 1.08f), c - ih, c + ih));
    P::Fill(
        img,
        [=](float x, float y) {
            // Ring turns the distance to an inner box into a thin line along that box's edge, an
            // inlay at 80 % of the face.
            return P::Ring(P::RoundedBox(x, y, c, c, ih * 0.8f, ih * 0.8f, r * 0.6f), px * 0.02f);
        },
        Hex(0xFFE2A8, 70));
    // The box is two cells wide, so half its pixels make one cell. Its grain is taken from cells 2
    // to 4 across and 6 to 8 down, a little stronger than on the cells.
    Woodgrain(img, px / 2.0f, 2.0f, 6.0f, 1.6f);
    return img;
}

ArtAtlas BlockAtlas(float ppu, bool colourBlind) {
    const BoardColours& colours = BoardColours::Of(colourBlind);
    AtlasPacker packer;
    const int cell = Px(1.0f, ppu);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            packer.Add(std::to_string(x) + std::to_string(y),
                       WoodCell(cell, GeneratedArt::BoardCellColour(x, y, colourBlind), static_cast<float>(x),
                                static_cast<float>(y)),
                       1, 1);
    // A tray cell is cut from the middle of the same picture.
    packer.Add("000", WoodCell(cell, colours.trayCell, 4.0f, 4.0f), 1, 1);
    packer.Add("savebox", SaveBox(Px(2.0f, ppu)), 2.0f, 2.0f);
    packer.Add("slot", Slot(cell, colours), 1, 1);
    packer.Add("highlight", Highlight(cell, colours), 1, 1);
    packer.Add("landing_ring", LandingRing(cell, colours), 1, 1);
    packer.Add("lit", Lit(cell, colours), 1, 1);
    packer.Add("nofit", NoFit(cell), 1, 1);
    packer.Add("cursor", Cursor(cell, colours), 1, 1);
    packer.Add("shadow", Shadow(cell), 1, 1);
    packer.Add("board", Board(Px(9.5f, ppu)), 9.5f, 9.5f);
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

/// The interface faces that can be painted at any size: a button shown 600 wide is painted 600
/// wide, not stretched from the atlas's picture.
std::optional<PixelImage> PaintFace(const std::string& name, int w, int h, float ppc) {
    // The rim follows the canvas scale, not the size of the face, so a wide button has the same
    // rim as a narrow one. It is held at one pixel or more before the smaller faces take their
    // share of it.
    const float rim = std::max(1.0f, 10 * ppc);
    // A radius of half the height gives a pill at any width, while the panel, item and input below
    // use a fixed corner in canvas units that does not grow with the face.
    if (name == "button")
        return Face(w, h, h * 0.5f, Palette::HONEY, Palette::HONEY_DEEP, Shade(Palette::HONEY_DEEP, 0.75f),
                    rim);
    if (name == "panel")
        return Face(w, h, 70 * ppc, Palette::CREAM, Shade(Palette::CREAM, 0.93f), Palette::CREAM_RIM, rim,
                    false);
    if (name == "item")
        return Face(w, h, 36 * ppc, Hex(0xFFFBF2), Hex(0xFCE9CC), Shade(Palette::CREAM_RIM, 1.1f), rim * 0.6f,
                    false);
    if (name == "input")
        return Face(w, h, 30 * ppc, Hex(0xFFFFFF), Hex(0xFFF6E8), Palette::CREAM_RIM, rim * 0.6f, false);
    if (name == "toggle_off")
        return Face(w, h, h * 0.5f, Hex(0xC9B29C), Hex(0xB39A84), Hex(0x9C826C), rim * 0.6f);
    if (name == "toggle_on")
        return Face(w, h, h * 0.5f, Palette::MINT, Shade(Palette::MINT, 0.85f), Shade(Palette::MINT, 0.7f),
                    rim * 0.6f);
    // A whole-screen sky, for screens that must hide what lies beneath them: painted at the
    // size it is shown, so it is one plain copy instead of a stretched, blended quad.
    if (name == "sky") return GeneratedArt::Backdrop(w, h);
    if (name == "toggle_knob")
        return Face(w, h, h * 0.5f, Palette::WHITE, Hex(0xF3E6D6), Hex(0xD8C2A8), rim * 0.5f);
    // Other sprites of the interface atlas, such as the star, the caret and the arrows, have no
    // face here, and the empty result tells the caller so.
    return std::nullopt;
}

// Declared ahead because UiAtlas paints with both, while their bodies stand further down beside
// the Segment helper they need.
PixelImage Medal(int px, int place);
PixelImage Arrow(int px, bool right);

/// The hint button's light bulb: a glowing cream glass in a brown line over a brown screw base, to
/// stand out on a honey face.
PixelImage Bulb(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f, gy = px * 0.4f, r = px * 0.27f;
    auto glass = [=](float x, float y) { return P::Circle(x, y, c, gy, r); };
    P::Glow(img, glass, Hex(0xFFF6C8, 150), px * 0.12f);
    P::Fill(
        img,
        [=](float x, float y) {
            return P::RoundedBox(x, y, c, px * 0.8f, px * 0.13f, px * 0.1f, px * 0.04f);
        },
        Palette::LABEL);
    P::Fill(img, glass, P::Vertical(Hex(0xFFFFFF), Palette::GOLD, gy - r, gy + r));
    P::Fill(
        img, [=](float x, float y) { return P::Ring(P::Circle(x, y, c, gy, r), px * 0.06f); },
        Palette::LABEL);
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c - r * 0.35f, gy - r * 0.35f, r * 0.18f); },
        Hex(0xFFFFFF, 200));
    return img;
}

ArtAtlas UiAtlas(float ppc) {
    AtlasPacker packer;
    auto add = [&](const char* name, float w, float h, auto paint) {
        packer.Add(name, paint(Px(w, ppc), Px(h, ppc)), w, h);
    };
    struct Natural {
        const char* name;
        float w, h;
    };
    for (const Natural& n :
         {Natural{"button", 480, 150}, Natural{"panel", 920, 1200}, Natural{"item", 820, 140},
          Natural{"input", 760, 120}, Natural{"toggle_off", 160, 84}, Natural{"toggle_on", 160, 84},
          Natural{"toggle_knob", 72, 72}, Natural{"sky", 108, 192}})
        add(n.name, n.w, n.h, [&](int w, int h) { return *PaintFace(n.name, w, h, ppc); });
    add("caret", 6, 64, [&](int w, int h) {
        PixelImage img(w, h);
        P::Fill(
            img,
            [=](float x, float y) {
                return P::RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, w * 0.5f);
            },
            Palette::INK);
        return img;
    });
    add("star", 96, 96, [&](int w, int) { return StarImage(w, Palette::GOLD); });
    for (int place = 1; place <= 3; ++place)
        add(("medal_" + std::to_string(place)).c_str(), 110, 110,
            [&](int w, int) { return Medal(w, place); });
    add("arrow_left", 110, 110, [&](int w, int) { return Arrow(w, false); });
    add("arrow_right", 110, 110, [&](int w, int) { return Arrow(w, true); });
    add("bulb", 96, 96, [&](int w, int) { return Bulb(w); });
    add("white", 8, 8, [&](int w, int h) {
        PixelImage img(w, h);
        P::Fill(
            img, [](float, float) { return -1.0f; }, Palette::WHITE);
        return img;
    });
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

/// The guide's pointing hand, index finger straight up; the fingertip touches the top edge at
/// 38 % of the width, so a hint can put that point on what it shows.
PixelImage Finger(int w, int h) {
    PixelImage img(w, h);
    const float u = static_cast<float>(w);
    // The same distance as Segment, which is defined further down: how far the point is from the
    // line between two ends, less the radius.
    auto capsule = [](float x, float y, float ax, float ay, float bx, float by, float r) {
        const float ex = bx - ax, ey = by - ay;
        const float t =
            std::clamp(((x - ax) * ex + (y - ay) * ey) / std::max(ex * ex + ey * ey, 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - ax - ex * t, y - ay - ey * t) - r;
    };
    // The upper end of the index finger sits one radius and two pixels down, so its round tip
    // comes within two pixels of the top edge. Moving tipX also moves the 38 % point that hints
    // rely on.
    const float tipX = u * 0.38f, fingerR = u * 0.12f;
    // Taking the smallest distance joins the parts into one shape. The outline then runs around
    // the whole hand and not around each finger.
    auto hand = [=](float x, float y) {
        const float index = capsule(x, y, tipX, fingerR + 2, tipX, h * 0.55f, fingerR);
        const float palm = P::RoundedBox(x, y, u * 0.56f, h * 0.7f, u * 0.3f, h * 0.2f, u * 0.16f);
        float knuckles = 1e9f;
        // The knuckles stand 0.14 of the width apart with a radius of 0.1, so neighbours overlap
        // and leave no gap between them.
        for (int i = 0; i < 3; ++i)
            knuckles = std::min(knuckles, P::Circle(x, y, u * (0.55f + 0.14f * i), h * 0.52f, u * 0.1f));
        const float thumb = capsule(x, y, u * 0.24f, h * 0.78f, u * 0.34f, h * 0.6f, u * 0.09f);
        return std::min({index, palm, knuckles, thumb});
    };
    const float line = std::max(1.5f, u * 0.05f);
    P::Glow(img, hand, Hex(0x1E0E0A, 90), line * 2.0f);
    // Subtracting the line width grows the hand outwards. The lighter hand painted over it
    // afterwards leaves a dark border of that width, so this fill has to come first.
    P::Fill(
        img, [=](float x, float y) { return hand(x, y) - line; }, Palette::INK);
    P::Fill(img, hand, P::Vertical(Palette::WHITE, Hex(0xFFE7CC), 0, static_cast<float>(h)));
    // Creases between the curled fingers, so the fist reads as a hand at a glance.
    for (int i = 0; i < 2; ++i) {
        // The creases stand at 0.62 and 0.76 of the width, halfway between the knuckles at 0.55,
        // 0.69 and 0.83. Moving the knuckles means moving these too.
        const float cx = u * (0.62f + 0.14f * i);
        P::Fill(
            img, [=](float x, float y) { return capsule(x, y, cx, h * 0.5f, cx, h * 0.6f, line * 0.35f); },
            Shade(Palette::INK, 1.3f));
    }
    // The cuff.
    P::Fill(
        img,
        [=](float x, float y) {
            // The cuff spans 0.875 to 0.985 of the height and the palm ends at 0.9, so painting it
            // last covers the lower end of the palm.
            return P::RoundedBox(x, y, u * 0.56f, h * 0.93f, u * 0.28f, h * 0.055f, u * 0.04f);
        },
        Palette::HONEY_DEEP);
    return img;
}

/// A round burst of warm light, for flashes over cleared cells and squares: it looks the same at
/// any turn, so particles can carry it.
PixelImage Bloom(int px) {
    PixelImage img(px, px);
    const float c = px * 0.5f;
    // The core radius of 0.2 and the glow of 0.3 reach exactly half the width, as in Dot.
    auto core = [=](float x, float y) { return P::Circle(x, y, c, c, px * 0.2f); };
    P::Glow(img, core, Hex(0xFFC94D, 190), px * 0.3f);
    P::Fill(img, core, Hex(0xFFF6DC, 235));
    return img;
}

/// The light that runs along a cleared line: a bright cream core in a honey halo, rounded ends.
PixelImage Sweep(int w, int h) {
    PixelImage img(w, h);
    const float cx = w * 0.5f, cy = h * 0.5f, core = h * 0.16f;
    // The bar ends 0.34 of the height before each side, and the glow below is given the same 0.34.
    // Upwards it is 0.16 of core and 0.34 of glow, again half the height, so the halo has equal
    // room all round.
    auto bar = [=](float x, float y) { return P::RoundedBox(x, y, cx, cy, cx - h * 0.34f, core, core); };
    P::Glow(img, bar, Hex(0xFFC94D, 200), h * 0.34f);
    P::Fill(img, bar, Hex(0xFFF6DC, 240));
    return img;
}

ArtAtlas FxAtlas(float ppu) {
    AtlasPacker packer;
    packer.Add("bloom", Bloom(Px(1.0f, ppu)), 1.0f, 1.0f);
    // One unit is one cell here, so the sweep is slightly longer than a line of nine cells. That
    // spare length goes to the soft ends.
    packer.Add("sweep", Sweep(Px(9.4f, ppu), Px(1.1f, ppu)), 9.4f, 1.1f);
    packer.Add("spark", Dot(Px(0.5f, ppu), Hex(0xFFF3C4)), 0.5f, 0.5f);
    packer.Add("star", StarImage(Px(0.6f, ppu), Palette::GOLD), 0.6f, 0.6f);
    packer.Add("rotate", PropsArt::RotateArrow(Px(0.9f, ppu), Palette::WHITE), 0.9f, 0.9f);
    packer.Add("finger", Finger(Px(1.5f, ppu), Px(1.96f, ppu)), 1.5f, 1.96f);
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    // Projects the point onto the line from a to b, holds t between the two ends and measures from
    // there, which makes the ends round. For a (0, 0), b (10, 0) and half width 1, the point (5,
    // 4) gives t 0.5 and 4 - 1 = 3, while (13, 4) is held at b and gives 5 - 1 = 4. The 1e-6
    // avoids dividing by zero when both ends are the same point.
    const float ex = bx - ax, ey = by - ay;
    const float t =
        std::clamp(((x - ax) * ex + (y - ay) * ey) / std::max(ex * ex + ey * ey, 1e-6f), 0.0f, 1.0f);
    return std::hypot(x - ax - ex * t, y - ay - ey * t) - halfWidth;
}

/// A round honey button with a brown chevron pointing left or right.
PixelImage Arrow(int px, bool right) {
    PixelImage img(px, px);
    const float c = px * 0.5f;
    // The dark disc is larger and 3 % lower than the face painted over it, so it shows mostly as a
    // lower edge.
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, c + px * 0.03f, px * 0.46f); },
        Shade(Palette::HONEY_DEEP, 0.75f));
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, c, px * 0.44f); },
        P::Vertical(Palette::HONEY, Palette::HONEY_DEEP, px * 0.06f, px * 0.94f));
    // The sign mirrors the chevron about the centre. At 100 pixels the right arrow has its tip at
    // 62 and its back at 40, the left one at 38 and 60.
    const float s = right ? 1.0f : -1.0f, tip = c + s * px * 0.12f, back = c - s * px * 0.1f;
    auto chevron = [=](float x, float y) {
        return std::min(Segment(x, y, back, c - px * 0.2f, tip, c, px * 0.06f),
                        Segment(x, y, back, c + px * 0.2f, tip, c, px * 0.06f));
    };
    P::Fill(img, chevron, Palette::LABEL);
    return img;
}

Rgba TierColour(int tier) {
    // The level-up sparks (progress templates) repeat these metals.
    static constexpr Rgba tiers[] = {Hex(0xA06C3E), Hex(0x8E99A4), Hex(0xE0884A), Hex(0xDDE4EC),
                                     Hex(0xFFC93F), Hex(0x98DCE6), Hex(0x3FCB8C), Hex(0x6CC6FF),
                                     Hex(0xB07CF2), Hex(0xF2506E)};
    // Tiers count from 1 and the table from 0. The clamp keeps a tier outside 1 to 10 on the first
    // or last colour instead of reading past the table.
    return tiers[std::clamp(tier, 1, 10) - 1];
}

/// The five Roman step numerals I..V as strokes in a `px` square.
PixelImage Roman(int px, int value) {
    PixelImage img(px, px);
    const float w = px * 0.07f, top = px * 0.2f, bottom = px * 0.8f;
    std::vector<std::array<float, 4>> strokes;
    auto bar = [&](float x) { strokes.push_back({x, top, x, bottom}); };
    // Both strokes end in the same bottom point, so their round ends merge into the tip of the V.
    auto vee = [&](float x) {
        strokes.push_back({x - px * 0.14f, top, x, bottom});
        strokes.push_back({x + px * 0.14f, top, x, bottom});
    };
    // A value outside 1 to 4 falls into the default and is painted as V, so there is no empty
    // numeral.
    switch (value) {
        case 1:
            bar(px * 0.5f);
            break;
        case 2:
            bar(px * 0.4f);
            bar(px * 0.6f);
            break;
        case 3:
            bar(px * 0.3f);
            bar(px * 0.5f);
            bar(px * 0.7f);
            break;
        case 4:
            bar(px * 0.28f);
            vee(px * 0.6f);
            break;
        default:
            vee(px * 0.5f);
            break;
    }
    auto shape = [&](float x, float y) {
        float d = 1e9f;
        for (const auto& s : strokes) d = std::min(d, Segment(x, y, s[0], s[1], s[2], s[3], w));
        return d;
    };
    // Asking for the distance at a point slightly higher paints the shape slightly lower, which
    // gives a dark lower edge once the bright numeral covers it. Laurels, Crown and Trophy use the
    // same shift.
    P::Fill(
        img, [&](float x, float y) { return shape(x, y - px * 0.03f); }, Shade(Palette::INK, 0.8f));
    P::Fill(img, shape, P::Vertical(Hex(0xFFF0B0), Palette::GOLD, top, bottom));
    return img;
}

/// A round medal on two ribbon tails, for the first three places of a leaderboard: gold,
/// silver, bronze by place 1..3.
PixelImage Medal(int px, int place) {
    static constexpr Rgba metals[] = {Hex(0xFFC93F), Hex(0xC9D2DC), Hex(0xD9925A)};
    const Rgba metal = metals[std::clamp(place, 1, 3) - 1];
    PixelImage img(px, px);
    const float c = px * 0.5f, r = px * 0.3f, w = px * 0.09f;
    auto tails = [=](float x, float y) {
        // The tails start at the middle of the picture, where the disc painted next hides their
        // upper ends. Below they end at 0.95 with a half width of 0.09, past the border, so the
        // picture's edge cuts them.
        return std::min(Segment(x, y, c - r * 0.45f, c, c - r * 0.95f, px * 0.95f, w),
                        Segment(x, y, c + r * 0.45f, c, c + r * 0.95f, px * 0.95f, w));
    };
    P::Fill(img, tails, Hex(0xE2574C));
    const float cy = c * 0.82f;
    auto disc = [=](float x, float y) { return P::Circle(x, y, c, cy, r); };
    P::Fill(img, disc, Shade(metal, 0.7f));
    // The inner disc is smaller and lifted by 1.5 % of the picture, so the dark rim shows about
    // 2.7 % wide at the top and 5.7 % at the bottom.
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, cy - px * 0.015f, r * 0.86f); },
        P::Vertical(Shade(metal, 1.25f), metal, cy - r, cy + r));
    P::Fill(
        img, [=](float x, float y) { return P::Star(x, y, c, cy * 1.02f, r * 0.5f, r * 0.22f, 5); },
        Shade(metal, 0.8f));
    return img;
}

ArtAtlas TrophyAtlas(float ppc) {
    AtlasPacker packer;
    const int px = Px(220, ppc);
    for (int tier = 1; tier <= 10; ++tier)
        packer.Add("Trophy_" + std::to_string(tier), GeneratedArt::Trophy(px, tier), 220, 220);
    // Same pixel size and natural size as the cups, so it lines up with any of them when shown in
    // the same place.
    packer.Add("TrophyShadow", GeneratedArt::TrophyPlace(px), 220, 220);
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

ArtAtlas RomanAtlas(float ppc) {
    AtlasPacker packer;
    for (int v = 1; v <= 5; ++v) packer.Add(std::to_string(v), Roman(Px(96, ppc), v), 96, 96);
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

}  // namespace

std::optional<PixelImage> GeneratedArt::PaintAtSize(const std::string& atlas, const std::string& sprite,
                                                    int width, int height, const ArtScale& scale) {
    // Width and height are already pixels; the scale passed on below sets only rims and corners.
    // Under two pixels the one pixel border in Face would leave a negative half size, and the
    // upper limit bounds the memory one request can take.
    if (atlas != "ui" || width < 2 || height < 2 || width > 4096 || height > 4096) return std::nullopt;
    return PaintFace(sprite, width, height, scale.pixelsPerCanvasUnit);
}

const std::vector<std::string>& GeneratedArt::Names() {
    // Built once on first use and kept for the whole run, so the returned reference stays valid.
    // Each name here needs a branch in Build, which returns nothing for a name it does not know.
    static const std::vector<std::string> names{"block", "ui", "fx", "trophy", "roman", "props"};
    return names;
}

std::optional<ArtAtlas> GeneratedArt::Build(const std::string& name, const ArtScale& scale) {
    std::optional<ArtAtlas> atlas;
    if (name == "block") atlas = BlockAtlas(scale.pixelsPerWorldUnit, scale.colourBlind);
    if (name == "fx") atlas = FxAtlas(scale.pixelsPerWorldUnit);
    if (name == "ui") atlas = UiAtlas(scale.pixelsPerCanvasUnit);
    if (name == "trophy") atlas = TrophyAtlas(scale.pixelsPerCanvasUnit);
    if (name == "roman") atlas = RomanAtlas(scale.pixelsPerCanvasUnit);
    if (name == "props") atlas = PropsArt::Atlas(scale.pixelsPerCanvasUnit);
    if (atlas && (name == "ui" || name == "trophy" || name == "roman" || name == "props"))
        atlas->space = ArtSpace::CANVAS;
    if (!atlas) return atlas;
    atlas->name = name;
    atlas->pixelsPerUnit =
        atlas->space == ArtSpace::CANVAS ? scale.pixelsPerCanvasUnit : scale.pixelsPerWorldUnit;
    return atlas;
}

Rgba GeneratedArt::BoardCellColour(int x, int y, bool colourBlind) {
    const BoardColours& colours = BoardColours::Of(colourBlind);
    const float t = (std::clamp(x, 0, 8) + std::clamp(y, 0, 8)) / 16.0f;
    return t < 0.5f ? Mix(colours.cellA, colours.cellB, t * 2) : Mix(colours.cellB, colours.cellC, t * 2 - 1);
}

namespace {

/// The coverage of a cell's four layers (rim, face, gloss band, glint) at one size. Every cell
/// has the same shape and only its colour differs, so the distances are worked out once.
struct CellMasks {
    // Each holds px * px values from 0 to 1, row by row, and Cell reads them with the same index.
    std::vector<float> rim, face, gloss, glint;
};

const CellMasks& MasksFor(int px) {
    // Atlases are painted on several threads at once; entries of a map stay where they are.
    static std::mutex lock;
    static std::map<int, CellMasks> cache;
    // Held until the masks are filled, so a second thread asking for the same size waits for
    // finished ones. Callers read the returned reference after the lock is gone, so an entry must
    // not be changed or erased once it has been handed out.
    std::lock_guard guard(lock);
    auto found = cache.find(px);
    if (found != cache.end()) return found->second;
    CellMasks& m = cache[px];
    const float c = px * 0.5f, h = px * 0.46f, r = px * 0.2f;
    // The lift is a little less than the inset, so the face stays inside the rim. At 100 pixels
    // the inset is 4.5 and the lift 3.5, leaving 1 pixel of rim above and 8 below.
    const float fh = h - px * 0.045f, lift = px * 0.035f;
    // Widened before multiplying, so a large size does not overflow int.
    const std::size_t n = static_cast<std::size_t>(px) * px;
    m.rim.resize(n), m.face.resize(n), m.gloss.resize(n), m.glint.resize(n);
    // Turns a distance in pixels into coverage over a band one pixel wide: half a pixel inside or
    // deeper is 1, the edge itself 0.5, half a pixel outside 0.
    auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const std::size_t i = static_cast<std::size_t>(y) * px + x;
            m.rim[i] = cover(P::RoundedBox(fx, fy, c, c, h, h, r));
            m.face[i] = cover(P::RoundedBox(fx, fy, c, c - lift, fh, fh, r * 0.85f));
            m.gloss[i] = cover(P::RoundedBox(fx, fy, c, c - px * 0.25f, fh * 0.74f, px * 0.09f, px * 0.09f));
            m.glint[i] = cover(P::Circle(fx, fy, px * 0.27f, px * 0.27f, px * 0.05f));
        }
    return m;
}

}  // namespace

PixelImage GeneratedArt::Cell(int px, Rgba base) {
    PixelImage img(px, px);
    const CellMasks& m = MasksFor(px);
    // Must match fh in MasksFor, or the gradient no longer spans the height of the face mask.
    const float c = px * 0.5f, fh = px * 0.46f - px * 0.045f;
    const Rgba rim = Shade(base, 0.68f), top = Shade(base, 1.22f), bottom = Shade(base, 0.96f);
    const auto face = P::Vertical(top, bottom, c - fh, c + fh);
    for (int y = 0; y < px; ++y) {
        // The gradient depends on y alone, so one colour does for the whole row and the x passed
        // in does not matter.
        const Rgba faceColour = face(0, y + 0.5f);
        for (int x = 0; x < px; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * px + x;
            // The layers go from back to front: the rim covers the whole cell, the face leaves its
            // border showing, and the two white lights lie on top.
            img.Blend(x, y, rim, m.rim[i]);
            img.Blend(x, y, faceColour, m.face[i]);
            img.Blend(x, y, Hex(0xFFFFFF, 80), m.gloss[i]);
            img.Blend(x, y, Hex(0xFFFFFF, 150), m.glint[i]);
        }
    }
    return img;
}

}  // namespace Platform::Art

namespace Platform::Art {

PixelImage GeneratedArt::Backdrop(int width, int height) {
    PixelImage img(width, height);
    P::Fill(
        img, [](float, float) { return -1.0f; },
        P::Vertical(Palette::SKY_TOP, Palette::SKY_BOTTOM, 0, static_cast<float>(height)));
    // A few large soft lights, placed by fractions of the area so every size looks the same.
    struct Light {
        float x, y, r;
        Rgba c;
    };
    const Light lights[] = {{0.15f, 0.12f, 0.22f, Hex(0xFF9E6B, 40)},
                            {0.88f, 0.3f, 0.28f, Hex(0xFFC46B, 30)},
                            {0.3f, 0.78f, 0.3f, Hex(0xF25F7A, 28)},
                            {0.8f, 0.92f, 0.2f, Hex(0xFFD98A, 26)}};
    for (const Light& l : lights) {
        // The radius follows the width alone, so a light stays round on a tall screen. At 1080 by
        // 1920 the first one is centred at (162, 230.4) with a radius of 237.6.
        const float cx = l.x * width, cy = l.y * height, r = l.r * width;
        P::Glow(
            img, [=](float x, float y) { return P::Circle(x, y, cx, cy, r * 0.2f); }, l.c, r);
        P::Fill(
            img, [=](float x, float y) { return P::Circle(x, y, cx, cy, r * 0.2f); }, l.c);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blending may leave alpha short of full, so it is set to 255 at the end. The sky can
            // then be copied without blending.
            Rgba p = img.At(x, y);
            p.a = 255;
            img.Set(x, y, p);
        }
    return img;
}

namespace {

/// The cup every tier shares, in a `px` square: bowl under a rim, two handles, stem and foot.
Painter::Distance CupShape(int px) {
    const float c = px * 0.5f;
    return [=](float x, float y) {
        // The larger of two distances keeps only what lies in both shapes: the circle and
        // everything below the line at 0.24. That leaves the lower half of the circle as the bowl,
        // and the rim covers its flat top.
        const float bowl = std::max(P::Circle(x, y, c, px * 0.24f, px * 0.25f), px * 0.24f - y);
        const float rim = P::RoundedBox(x, y, c, px * 0.24f, px * 0.27f, px * 0.032f, px * 0.03f);
        const float stem = P::RoundedBox(x, y, c, px * 0.58f, px * 0.045f, px * 0.1f, px * 0.02f);
        const float foot = P::RoundedBox(x, y, c, px * 0.72f, px * 0.17f, px * 0.05f, px * 0.035f);
        const float handles =
            std::min(P::Ring(P::Circle(x, y, px * 0.24f, px * 0.33f, px * 0.09f), px * 0.04f),
                     P::Ring(P::Circle(x, y, px * 0.76f, px * 0.33f, px * 0.09f), px * 0.04f));
        return std::min({bowl, rim, stem, foot, handles});
    };
}

/// A pointed leaf centred at (cx, cy), along the direction `angle` (radians), as two circles' lens.
float Leaf(float x, float y, float cx, float cy, float angle, float halfLength, float halfWidth) {
    const float dx = x - cx, dy = y - cy;
    // Turns the point into the leaf's own axes, u along it and v across it.
    const float u = dx * std::cos(angle) + dy * std::sin(angle);
    const float v = -dx * std::sin(angle) + dy * std::cos(angle);
    // The radius of a circle through both tips whose edge passes halfWidth from the middle. For
    // half length 4 and half width 2 it is 20 / 4 = 5 with the centres 3 off the axis; the tip (4,
    // 0) then gives hypot(4, 3) - 5 = 0, right on the edge. halfWidth must be above zero.
    const float r = (halfLength * halfLength + halfWidth * halfWidth) / (2 * halfWidth);
    const float off = r - halfWidth;
    return std::max(std::hypot(u, v - off) - r, std::hypot(u, v + off) - r);
}

float Gem(float x, float y, float cx, float cy, float halfW, float halfH) {
    // A diamond's edge is where |dx| / halfW + |dy| / halfH equals 1. Multiplying that out and
    // dividing by the edge's length gives pixels: with half sizes 3 and 4 the centre is at -12 / 5
    // = -2.4 and the corner (3, 0) at 0.
    return (std::fabs(x - cx) * halfH + std::fabs(y - cy) * halfW - halfW * halfH) / std::hypot(halfW, halfH);
}

/// Two laurel branches hugging the bowl: the mark of gold and above.
void Laurels(PixelImage& img, int px, Rgba colour) {
    const float c = px * 0.5f, cy = px * 0.34f, radius = px * 0.36f;
    auto branches = [=](float x, float y) {
        float d = 1e9f;
        for (int side = -1; side <= 1; side += 2)
            for (float deg : {122.0f, 98.0f, 74.0f, 50.0f}) {
                // The angle is measured from straight up around the bowl, so 90 degrees is level
                // with its centre. The four leaves run from 122, below that level, to 50 above it,
                // and side mirrors them to the other branch.
                const float phi = deg * 3.14159265f / 180.0f;
                const float lx = c + side * radius * std::sin(phi), ly = cy - radius * std::cos(phi);
                // Along the arc, tips pointing up and outwards.
                const float along = std::atan2(radius * std::sin(phi), side * radius * std::cos(phi));
                d = std::min(d, Leaf(x, y, lx, ly, along, px * 0.07f, px * 0.028f));
            }
        return d;
    };
    P::Fill(
        img, [=](float x, float y) { return branches(x, y - px * 0.01f); }, Shade(colour, 0.6f));
    P::Fill(img, branches, P::Vertical(Shade(colour, 1.2f), Shade(colour, 0.85f), px * 0.1f, px * 0.6f));
}

/// A crown over the rim: three spikes with balls on a band. Master and legend wear it.
void Crown(PixelImage& img, int px, Rgba colour, Rgba jewel) {
    const float c = px * 0.5f;
    auto crown = [=](float x, float y) {
        float d = P::RoundedBox(x, y, c, px * 0.18f, px * 0.15f, px * 0.03f, px * 0.015f);
        const float tips[3][2] = {{0.37f, 0.08f}, {0.5f, 0.045f}, {0.63f, 0.08f}};
        for (const auto& t : tips) {
            // The foot of each spike is drawn a quarter of the way towards the centre, so the
            // outer two lean outwards: the left one rises from 0.4025 to 0.37 of the width. The
            // middle one stays upright.
            d = std::min(d, Segment(x, y, px * t[0] + (c - px * t[0]) * 0.25f, px * 0.18f, px * t[0],
                                    px * t[1], px * 0.028f));
            d = std::min(d, P::Circle(x, y, px * t[0], px * t[1], px * 0.026f));
        }
        return d;
    };
    P::Fill(
        img, [=](float x, float y) { return crown(x, y - px * 0.012f); }, Shade(colour, 0.6f));
    P::Fill(img, crown, P::Vertical(Shade(colour, 1.25f), Shade(colour, 0.9f), px * 0.03f, px * 0.21f));
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, px * 0.18f, px * 0.02f); }, jewel);
}

}  // namespace

/// Ten cups that read apart at a glance: the metal of the tier's name (wood, iron, bronze, silver,
/// gold, platinum, emerald, diamond, master's violet, legend's ruby), and from bronze on a walnut
/// plinth, from gold on laurels, from diamond sparkles, and a crown for the last two.
PixelImage GeneratedArt::Trophy(int px, int tier) {
    tier = std::clamp(tier, 1, 10);
    PixelImage img(px, px);
    const Rgba metal = TierColour(tier);
    const float c = px * 0.5f;
    const auto cup = CupShape(px);
    // Everything from here on is painted from back to front, so the order of the blocks matters:
    // the aura, laurels and plinth lie behind the cup, while emblem, crown and sparkles lie over
    // it.
    if (tier == 10)
        P::Glow(
            img, [=](float x, float y) { return P::Circle(x, y, c, px * 0.42f, px * 0.2f); },
            Hex(0xFF8FA3, 120), px * 0.28f);
    if (tier >= 5) Laurels(img, px, tier == 5 || tier == 6 ? Hex(0xE9B949) : Shade(metal, 0.95f));
    if (tier >= 3) {
        auto plinth = [=](float x, float y) {
            // The plinth begins at 0.76 and the foot of the cup ends at 0.77, so they overlap
            // slightly and no gap shows between them.
            return P::RoundedBox(x, y, c, px * 0.805f, px * 0.22f, px * 0.045f, px * 0.02f);
        };
        P::Fill(img, plinth,
                P::Vertical(Shade(Palette::BOARD_RIM, 1.15f), Shade(Palette::BOARD, 1.0f), px * 0.76f,
                            px * 0.85f));
    }
    P::Glow(img, cup, Shade(metal, 1.3f), px * 0.05f);
    P::Fill(
        img, [=](float x, float y) { return cup(x, y - px * 0.015f); }, Shade(metal, 0.6f));
    P::Fill(img, cup, P::Vertical(Shade(metal, 1.35f), Shade(metal, 0.82f), px * 0.15f, px * 0.78f));
    if (tier == 1) {
        // Wood: dark grain rings across the cup.
        const float period = px * 0.06f;
        P::Fill(
            img,
            [=](float x, float y) {
                const float wave = y + std::sin(x * 9.0f / px) * px * 0.012f;
                // fmod folds the height into repeating bands, and the rest is the distance to a
                // stripe in the middle of each. A stripe takes 24 % of the period: at 220 pixels
                // the period is 13.2 and the stripe about 3.2.
                const float band = std::fabs(std::fmod(wave, period) - period * 0.5f) - period * 0.12f;
                // The larger distance keeps the stripes inside the cup, and the added 0.012 holds
                // them just short of its edge.
                return std::max(cup(x, y) + px * 0.012f, band);
            },
            Hex(0x6B4020, 120));
    }
    P::Fill(
        img,
        [=](float x, float y) {
            return P::RoundedBox(x, y, px * 0.39f, px * 0.33f, px * 0.025f, px * 0.075f, px * 0.025f);
        },
        Hex(0xFFFFFF, 110));
    const float ey = px * 0.34f;
    // Tiers 3 and 4 carry a ring, 5, 6 and 9 a star, 7, 8 and 10 a gem, all at the same height on
    // the bowl. Tiers 1 and 2 stay plain.
    if (tier == 3 || tier == 4)
        P::Fill(
            img, [=](float x, float y) { return P::Ring(P::Circle(x, y, c, ey, px * 0.055f), px * 0.022f); },
            Hex(0xFFFFFF, 170));
    if (tier == 5 || tier == 6 || tier == 9)
        P::Fill(
            img, [=](float x, float y) { return P::Star(x, y, c, ey, px * 0.085f, px * 0.038f, 5); },
            Hex(0xFFFFFF, 210));
    if (tier == 7 || tier == 8 || tier == 10) {
        const Rgba jewel = tier == 10 ? Hex(0xFFE4EA) : Shade(metal, 1.45f);
        // A larger dark gem goes down first as a setting. The jewel and a small glint towards the
        // upper left follow, each inside the one before.
        P::Fill(
            img, [=](float x, float y) { return Gem(x, y, c, ey, px * 0.06f, px * 0.085f); },
            Shade(metal, 0.55f));
        P::Fill(
            img, [=](float x, float y) { return Gem(x, y, c, ey, px * 0.045f, px * 0.068f); }, jewel);
        P::Fill(
            img,
            [=](float x, float y) {
                return Gem(x, y, c - px * 0.012f, ey - px * 0.02f, px * 0.014f, px * 0.02f);
            },
            Hex(0xFFFFFF, 230));
    }
    if (tier >= 9)
        Crown(img, px, tier == 9 ? Palette::GOLD : Hex(0xFFD45C), tier == 9 ? metal : Hex(0xE0203F));
    if (tier >= 8) {
        // Each row is a centre and an outer radius as fractions of the picture. The inner radius
        // is 0.3 of the outer one, which makes the four points thin.
        const float sparks[3][3] = {{0.14f, 0.14f, 0.05f}, {0.87f, 0.2f, 0.04f}, {0.86f, 0.62f, 0.035f}};
        for (const auto& s : sparks)
            P::Fill(
                img,
                [=](float x, float y) {
                    return P::Star(x, y, px * s[0], px * s[1], px * s[2], px * s[2] * 0.3f, 4);
                },
                Hex(0xFFFFFF, 230));
    }
    return img;
}

PixelImage GeneratedArt::TrophyPlace(int px) {
    PixelImage img(px, px);
    // Uses the same CupShape as Trophy, so the faint silhouette matches the cup that stands there,
    // without plinth, laurels or crown.
    P::Fill(img, CupShape(px), Hex(0x5A3420, 46));
    return img;
}

}  // namespace Platform::Art
