// cubrik-icon SIZE FILE: paints the game's icon, SIZE pixels square, with the game's own art (the
// warm sky, and a piece of bevelled board cells in the board's colours), and writes it to FILE as
// raw RGBA rows, top to bottom, for the page's build to put into a PNG. Everything that matters
// stands inside the middle 80 %, so a phone may cut the icon to any mask.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/art/GeneratedArt.h"
#include "platform/art/Painter.h"
#include "platform/art/PixelImage.h"

namespace {

using namespace Platform::Art;

// A piece of seven cells on a 3 x 3 grid: two corners left empty, as in the tray.
constexpr bool PIECE[3][3] = {{true, true, false}, {true, true, true}, {false, true, true}};

PixelImage PaintIcon(int size) {
    PixelImage icon = GeneratedArt::Backdrop(size, size);
    const float inner = size * 0.56f;
    const float cell = inner / 3.0f;
    const float gap = cell * 0.06f;
    const float left = (size - inner) * 0.5f;
    // A soft plate under the piece, so it stands out of the sky at any size.
    const float half = inner * 0.5f + cell * 0.35f;
    const float centre = size * 0.5f;
    Painter::Fill(
        icon,
        [&](float x, float y) { return Painter::RoundedBox(x, y, centre, centre, half, half, cell * 0.55f); },
        Hex(0x24152b, 70));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!PIECE[row][column]) continue;
            const int pixels = static_cast<int>(cell - 2 * gap);
            const PixelImage face =
                GeneratedArt::Cell(pixels, GeneratedArt::BoardCellColour(column + 3, row + 3));
            const int x = static_cast<int>(left + column * cell + gap);
            const int y = static_cast<int>(left + row * cell + gap);
            for (int j = 0; j < face.Height(); ++j)
                for (int i = 0; i < face.Width(); ++i) {
                    const Rgba c = face.At(i, j);
                    icon.Blend(x + i, y + j, c, 1.0f);
                }
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: cubrik-icon SIZE FILE\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 2048) {
        std::fputs("cubrik-icon: SIZE must be 16 to 2048\n", stderr);
        return 2;
    }
    const PixelImage icon = PaintIcon(size);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    bool written = true;
    for (int y = 0; y < size && written; ++y)
        for (int x = 0; x < size && written; ++x) {
            const Rgba c = icon.At(x, y);
            const unsigned char bytes[4] = {c.r, c.g, c.b, 255};
            written = std::fwrite(bytes, 1, 4, out) == 4;
        }
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
