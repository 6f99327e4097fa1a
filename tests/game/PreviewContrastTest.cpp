// The previews a held piece shows, measured on the game's own screenshots: where it would land and the
// lines its drop would clear must stand out from the board around them by at least 3 : 1 (relative
// luminance), with the warm and the colour-blind palettes. A preview cell passes against a neighbour when a
// fifth of it does: a light face or ring in a dark rim stands out from dark slots and bright cells alike.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLeast = 3.0;
constexpr double kShare = 0.2;

double Linear(Uint8 c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// A screenshot's relative luminances.
class Shot {
public:
    explicit Shot(const fs::path& png) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (!loaded) return;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        width = argb->w;
        height = argb->h;
        luminance.resize(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Uint32 p = static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                luminance[static_cast<std::size_t>(y * width + x)] = 0.2126 * Linear((p >> 16) & 0xFF) +
                                                                     0.7152 * Linear((p >> 8) & 0xFF) +
                                                                     0.0722 * Linear(p & 0xFF);
            }
        SDL_FreeSurface(argb);
    }
    bool Read() const { return width > 0; }

    /// The luminances of a square around a point in reference units (1080 wide), sorted.
    std::vector<double> Square(double cx, double cy, double half) const {
        const double k = width / 1080.0;
        std::vector<double> values;
        for (int y = static_cast<int>((cy - half) * k); y < static_cast<int>((cy + half) * k); ++y)
            for (int x = static_cast<int>((cx - half) * k); x < static_cast<int>((cx + half) * k); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    values.push_back(luminance[static_cast<std::size_t>(y * width + x)]);
        std::sort(values.begin(), values.end());
        return values;
    }

private:
    int width = 0, height = 0;
    std::vector<double> luminance;
};

double Quantile(const std::vector<double>& sorted, double q) {
    return sorted.empty() ? 0.0
                          : sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

struct PreviewCase {
    const char* name;
    bool colourBlind;
    const char* setup;  // the board and the tray
    const char* hold;   // which piece is held where
    const char* state;  // the preview cells' state in the dump
};

class PreviewContrast : public ::testing::TestWithParam<PreviewCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("cubrik-contrast-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    bool StorePlayer(bool colourBlind) {
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
        auto archive = nlohmann::ordered_json::parse(in);
        archive["newbie"]["force_guide_count"] = 3;
        archive["newbie"]["force_guide_finished"] = true;
        // The no-fit hint would stand over the tray, not over the board, but the shot is of the previews.
        archive["newbie"]["no_fit_guide"] = true;
        if (colourBlind) archive["setting"]["colour_blind"] = true;
        Platform::FilePreferenceStore store(dir / "data");
        store.SetString("CubrikArchive", archive.dump());
        return store.Save();
    }
    fs::path dir;
};

TEST_P(PreviewContrast, EveryPreviewCellStandsOutFromEachNeighbourOutsideThePreview) {
    const PreviewCase& c = GetParam();
    ASSERT_TRUE(StorePlayer(c.colourBlind));
    const std::string script = std::string("wait 1\ntap Main(Clone)/BtnPlay\nwait 2\n") + c.setup +
                               "\nwait 0.2\n" + c.hold + "\nwait 0.3\nscreenshot " +
                               (dir / "shot.png").string() + "\ndump " + (dir / "shot.json").string() + "\n";
    const Testing::HeadlessRun run = Testing::RunCubrik(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(dir / "shot.json");
    const auto dump = nlohmann::json::parse(in);
    const Shot shot(dir / "shot.png");
    ASSERT_TRUE(shot.Read());

    // The cells' centres, row by row, from the board's slots.
    std::vector<std::array<double, 2>> centres;
    for (const auto& object : dump["objects"])
        if (object["path"].get<std::string>().ends_with("BoardManager(Clone)/Slots/slot"))
            centres.push_back({object["position"][0].get<double>(), object["position"][1].get<double>()});
    ASSERT_EQ(centres.size(), 81u);
    const double pitch = centres[1][0] - centres[0][0];
    std::set<std::pair<int, int>> preview;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (dump["cells"][y][x]["state"] == c.state) preview.insert({x, y});
    ASSERT_FALSE(preview.empty()) << "no preview shown";

    // A neighbour's face: the middle of its cell, the median. A preview cell stands out from it when a
    // fifth of its pixels or more do (a ring or a face, not a glint).
    const auto face = [&](int x, int y) {
        return Quantile(shot.Square(centres[y * 9 + x][0], centres[y * 9 + x][1], pitch * 0.25), 0.5);
    };
    const auto apart = [&](int x, int y, double around) {
        const auto pixels = shot.Square(centres[y * 9 + x][0], centres[y * 9 + x][1], pitch * 0.5);
        const auto n = std::count_if(pixels.begin(), pixels.end(),
                                     [&](double l) { return Contrast(l, around) >= kLeast; });
        return pixels.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(pixels.size());
    };
    int pairs = 0;
    std::set<std::string> neighbours;
    for (const auto& [x, y] : preview) {
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx > 8 || ny > 8 || preview.count({nx, ny})) continue;
            const double share = apart(x, y, face(nx, ny));
            EXPECT_GE(share, kShare) << share << " of cell (" << x << ", " << y << ") against (" << nx << ", "
                                     << ny << "), a " << dump["cells"][ny][nx]["state"].get<std::string>()
                                     << " cell";
            neighbours.insert(dump["cells"][ny][nx]["state"].get<std::string>());
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 0);
    EXPECT_TRUE(neighbours.count("empty") && neighbours.count("filled"))
        << "both kinds of neighbour measured";
}

// Row 4 lacks one cell, so the single cell held over (4, 4) would clear it; placed cells above and below
// the line and around the landing are neighbours of either kind.
constexpr const char* kLineBoard =
    "setup 000000000 000000000 000000000 010000100 111101111 000010000 000000000 000000000 000000000 "
    "SHAPE_1_1:0 SHAPE_3_1:0 SHAPE_5_5:0";
constexpr const char* kLandingBoard =
    "setup 000000000 000000000 000000000 000000000 000000000 000000000 010001000 000000000 000100000 "
    "SHAPE_1_1:0 SHAPE_5_5:0 SHAPE_3_1:0";

INSTANTIATE_TEST_SUITE_P(
    Palettes, PreviewContrast,
    ::testing::Values(PreviewCase{"LineWarm", false, kLineBoard, "drag tray 0 over 4 4", "line"},
                      PreviewCase{"LineColourBlind", true, kLineBoard, "drag tray 0 over 4 4", "line"},
                      PreviewCase{"LandingWarm", false, kLandingBoard, "drag tray 1 over 2 6", "landing"},
                      PreviewCase{"LandingColourBlind", true, kLandingBoard, "drag tray 1 over 2 6",
                                  "landing"},
                      // Lifted by a tap: the chosen cell's ring lies over the landing's.
                      PreviewCase{"LandingByTapWarm", false, kLineBoard, "tap piece 0", "landing"},
                      PreviewCase{"LandingByTapColourBlind", true, kLineBoard, "tap piece 0", "landing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
