// The arrow is a distance field: a band round the centre with a 70 degree gap and a triangular head, so it
// paints smoothly at any size; faces and strips are composited from disks and pills over one another.
#include "platform/art/PropsArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/art/AtlasPacker.h"
#include "platform/art/Painter.h"
#include "platform/art/Palette.h"

namespace Platform::Art {

namespace {

using P = Painter;
constexpr float PI = 3.14159265f;

int Px(float units, float perUnit) {
    return std::max(1, static_cast<int>(std::lround(units * perUnit)));
}

/// A convex triangle as the largest of its three edge distances (exact inside, close outside).
float Triangle(float x, float y, const float (&v)[6]) {
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float ax = v[i * 2], ay = v[i * 2 + 1];
        const float bx = v[(i + 1) % 3 * 2], by = v[(i + 1) % 3 * 2 + 1];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Vertices run clockwise on screen (y down), so the outward normal is (ey, -ex).
        d = std::max(d, ((x - ax) * ey - (y - ay) * ex) / std::max(len, 1e-6f));
    }
    return d;
}

/// The arrow's shape: a band round the centre with a gap at the top right, and the head at the
/// gap's start, pointing on round the circle clockwise.
float ArrowShape(float x, float y, float c, float radius, float band) {
    const float dx = x - c, dy = y - c;
    float angle = std::atan2(dy, dx);  // 0 at the right, growing clockwise on screen
    // The band runs from -40 degrees clockwise round to -110 degrees, leaving 70 degrees open.
    const float from = -40.0f * PI / 180.0f, gap = 70.0f * PI / 180.0f;
    float t = angle - from;
    while (t < 0) t += 2 * PI;
    float arc = P::Ring(std::hypot(dx, dy) - radius, band);
    if (t > 2 * PI - gap) {
        // Inside the gap: the distance to the nearer end cap.
        const float ends[2] = {from, from - gap};
        float best = 1e9f;
        for (float e : ends) {
            const float ex = c + std::cos(e) * radius, ey = c + std::sin(e) * radius;
            best = std::min(best, std::hypot(x - ex, y - ey) - band * 0.5f);
        }
        arc = best;
    }
    // The head sits on the end at `from - gap` ... the band's clockwise end is at from - gap + 2 pi.
    const float end = from - gap;
    const float hx = c + std::cos(end) * radius, hy = c + std::sin(end) * radius;
    const float tx = -std::sin(end), ty = std::cos(end);  // clockwise tangent
    const float nx = std::cos(end), ny = std::sin(end);   // outward
    const float w = band * 1.25f, l = band * 1.5f;
    const float head[6] = {hx + nx * w, hy + ny * w, hx + tx * l, hy + ty * l, hx - nx * w, hy - ny * w};
    float tri = Triangle(x, y, head);
    // Whichever winding the three points took, the inside is where one of the two readings is.
    const float flipped[6] = {head[4], head[5], head[2], head[3], head[0], head[1]};
    tri = std::min(tri, Triangle(x, y, flipped));
    return std::min(arc, std::max(tri, -band));
}

/// Composites source over image at (x, y), keeping what its transparent pixels let through.
void Over(PixelImage& image, const PixelImage& source, int x, int y) {
    for (int v = 0; v < source.Height(); ++v)
        for (int u = 0; u < source.Width(); ++u) {
            const int tx = x + u, ty = y + v;
            if (tx < 0 || ty < 0 || tx >= image.Width() || ty >= image.Height()) continue;
            image.Blend(tx, ty, source.At(u, v), 1.0f);
        }
}

PixelImage Disk(int px, Rgba top, Rgba bottom, Rgba rim) {
    PixelImage img(px, px);
    const float c = px * 0.5f;
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, c, c - 1); }, rim);
    const float r = c - 1 - px * 0.06f;
    P::Fill(
        img, [=](float x, float y) { return P::Circle(x, y, c, c - px * 0.025f, r); },
        P::Vertical(top, bottom, c - r, c + r));
    P::Fill(
        img,
        [=](float x, float y) {
            return P::RoundedBox(x, y, c, c - r * 0.5f, r * 0.6f, r * 0.22f, r * 0.22f);
        },
        Hex(0xFFFFFF, 55));
    return img;
}

/// A round button face with the arrow on it.
PixelImage ArrowDisk(int px, Rgba top, Rgba bottom, Rgba rim, Rgba arrow) {
    PixelImage img = Disk(px, top, bottom, rim);
    const PixelImage a = PropsArt::RotateArrow(static_cast<int>(px * 0.62f), arrow);
    Over(img, a, (px - a.Width()) / 2, (px - a.Height()) / 2 - static_cast<int>(px * 0.02f));
    return img;
}

/// A pill face: rim underneath, gradient face, gloss.
PixelImage Pill(int w, int h, Rgba top, Rgba bottom, Rgba rim, bool pressed) {
    PixelImage img(w, h);
    const float cx = w * 0.5f, cy = h * 0.5f, hw = w * 0.5f - 1, hh = h * 0.5f - 1, rad = hh;
    const float rimPx = std::max(1.0f, h * 0.07f);
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, cx, cy, hw, hh, rad); }, rim);
    // A pressed face sinks onto its rim.
    const float lift = pressed ? rimPx * 0.1f : rimPx * 0.5f;
    const float fh = hh - rimPx;
    P::Fill(
        img,
        [=](float x, float y) { return P::RoundedBox(x, y, cx, cy - lift, hw - rimPx, fh, rad - rimPx); },
        P::Vertical(pressed ? bottom : top, pressed ? Shade(bottom, 0.95f) : bottom, cy - fh, cy + fh));
    if (!pressed)
        P::Fill(
            img,
            [=](float x, float y) {
                return P::RoundedBox(x, y, cx, cy - hh * 0.45f, hw - rimPx * 3, hh * 0.26f, hh * 0.26f);
            },
            Hex(0xFFFFFF, 60));
    return img;
}

/// The video sign: a rounded screen with a play triangle, pasted at the pill's left end.
void VideoSign(PixelImage& img, Rgba colour) {
    const float h = img.Height() * 0.36f, w = h * 1.3f;
    const float cx = img.Height() * 0.62f, cy = img.Height() * 0.47f;
    P::Fill(
        img, [=](float x, float y) { return P::RoundedBox(x, y, cx, cy, w * 0.5f, h * 0.5f, h * 0.18f); },
        colour);
    const float tri[6] = {cx - h * 0.18f, cy - h * 0.26f, cx + h * 0.26f, cy, cx - h * 0.18f, cy + h * 0.26f};
    P::Fill(
        img, [&](float x, float y) { return Triangle(x, y, tri); }, Hex(0xFFFFFF));
}

PixelImage CountStrip(int tokenPx, int lit) {
    const int gap = tokenPx / 4;
    PixelImage img(tokenPx * PropsArt::COUNT_TOKENS + gap * (PropsArt::COUNT_TOKENS - 1), tokenPx);
    for (int i = 0; i < PropsArt::COUNT_TOKENS; ++i) {
        const bool on = i < lit;
        const PixelImage token =
            on ? ArrowDisk(tokenPx, Hex(0x9BE3BA), Palette::MINT, Shade(Palette::MINT, 0.7f), Hex(0xFFFFFF))
               : ArrowDisk(tokenPx, Hex(0xE6D6C4), Hex(0xD2BEA8), Hex(0xBFA890), Hex(0xF4EBE0));
        Over(img, token, i * (tokenPx + gap), 0);
    }
    return img;
}

PixelImage Halo(int w, int h) {
    PixelImage img(w, h);
    const float cx = w * 0.5f, cy = h * 0.5f;
    // A wide soft halo round a pill as large as the button it sits behind.
    const float hw = w * 0.5f - h * 0.22f, hh = h * 0.5f - h * 0.22f;
    auto pill = [=](float x, float y) { return P::RoundedBox(x, y, cx, cy, hw, hh, hh); };
    P::Glow(img, pill, Hex(0xFFF0A0, 210), h * 0.2f);
    P::Fill(img, pill, Hex(0xFFF0A0, 150));
    return img;
}

PixelImage Plus(int px) {
    PixelImage img = Disk(px, Hex(0x9BE3BA), Palette::MINT, Shade(Palette::MINT, 0.65f));
    const float c = px * 0.5f, a = px * 0.27f, b = px * 0.075f;
    P::Fill(
        img,
        [=](float x, float y) {
            return std::min(P::RoundedBox(x, y, c, c, a, b, b), P::RoundedBox(x, y, c, c, b, a, b));
        },
        Hex(0xFFFFFF));
    return img;
}

PixelImage Cross(int px) {
    PixelImage img = Disk(px, Hex(0xF7A07A), Hex(0xE8744E), Hex(0xB8532F));
    const float c = px * 0.5f, a = px * 0.25f, b = px * 0.07f;
    auto bar = [=](float x, float y, float s) {
        const float u = (x - c + (y - c) * s) * 0.70710678f, v = ((y - c) - (x - c) * s) * 0.70710678f;
        return P::RoundedBox(u, v, 0, 0, a, b, b);
    };
    P::Fill(
        img, [=](float x, float y) { return std::min(bar(x, y, 1.0f), bar(x, y, -1.0f)); }, Hex(0xFFFFFF));
    return img;
}

}  // namespace

PixelImage PropsArt::RotateArrow(int px, Rgba colour) {
    PixelImage img(px, px);
    const float c = px * 0.5f, radius = px * 0.3f, band = px * 0.12f;
    auto shape = [=](float x, float y) { return ArrowShape(x, y, c, radius, band); };
    P::Fill(
        img, [=](float x, float y) { return shape(x, y - px * 0.03f); }, Hex(0x5A3420, 90));
    P::Fill(img, shape, colour);
    return img;
}

ArtAtlas PropsArt::Atlas(float ppc) {
    AtlasPacker packer;
    auto add = [&](const std::string& name, float w, float h, PixelImage img) {
        packer.Add(name, std::move(img), w, h);
    };
    const float bw = 560, bh = 150;
    const int pw = Px(bw, ppc), ph = Px(bh, ppc);
    const Rgba mintRim = Shade(Palette::MINT, 0.62f);
    add("get_free", bw, bh, Pill(pw, ph, Hex(0xA6EBC4), Shade(Palette::MINT, 0.9f), mintRim, false));
    add("get_free_press", bw, bh, Pill(pw, ph, Hex(0xA6EBC4), Shade(Palette::MINT, 0.8f), mintRim, true));
    PixelImage now =
        Pill(pw, ph, Palette::HONEY, Palette::HONEY_DEEP, Shade(Palette::HONEY_DEEP, 0.72f), false);
    PixelImage nowPress = Pill(pw, ph, Palette::HONEY, Shade(Palette::HONEY_DEEP, 0.9f),
                               Shade(Palette::HONEY_DEEP, 0.72f), true);
    VideoSign(now, Shade(Palette::LABEL, 0.95f));
    VideoSign(nowPress, Shade(Palette::LABEL_DOWN, 1.0f));
    add("get_now", bw, bh, std::move(now));
    add("get_now_press", bw, bh, std::move(nowPress));
    add("collected", bw, bh, Pill(pw, ph, Hex(0xE2D5C6), Hex(0xCDBBA7), Hex(0xB09A84), false));
    add("glow", bw + 120, bh + 120, Halo(Px(bw + 120, ppc), Px(bh + 120, ppc)));
    const float token = 84;
    for (int n = 0; n <= COUNT_TOKENS; ++n) {
        PixelImage strip = CountStrip(Px(token, ppc), n);
        const float w = static_cast<float>(strip.Width()) / ppc;
        add("count_" + std::to_string(n), w, token, std::move(strip));
    }
    add("prop", 220, 220,
        ArrowDisk(Px(220, ppc), Hex(0x9BE3BA), Palette::MINT, Shade(Palette::MINT, 0.62f), Hex(0xFFFFFF)));
    add("rotate_off", 170, 170,
        ArrowDisk(Px(170, ppc), Palette::HONEY, Palette::HONEY_DEEP, Shade(Palette::HONEY_DEEP, 0.72f),
                  Shade(Palette::LABEL, 0.95f)));
    add("rotate_on", 170, 170,
        ArrowDisk(Px(170, ppc), Hex(0xA6EBC4), Palette::MINT, Shade(Palette::MINT, 0.6f), Hex(0xFFFFFF)));
    add("plus", 64, 64, Plus(Px(64, ppc)));
    const int bw2 = Px(150, ppc), bh2 = Px(58, ppc);
    PixelImage badge(bw2, bh2);
    P::Fill(
        badge,
        [=](float x, float y) {
            return P::RoundedBox(x, y, bw2 * 0.5f, bh2 * 0.5f, bw2 * 0.5f - 1, bh2 * 0.5f - 1,
                                 bh2 * 0.5f - 1);
        },
        Hex(0x4A2E24, 225));
    add("badge", 150, 58, std::move(badge));
    add("close", 96, 96, Cross(Px(96, ppc)));
    ArtAtlas atlas;
    packer.Pack(atlas);
    return atlas;
}

}  // namespace Platform::Art
