// Random play of the real game binary headless: seeded scripts of presses on the buttons of every
// screen, drags from the tray to board cells and the save box, and waits of mixed length, for new
// and returning players, across a game-clock midnight and in both regions. A run must end on its
// own with status 0 and nothing from the sanitizers. Presses go to raw coordinates, so a script
// never stops on a button that is not there, as a finger would not. CUBRIK_SOAK_SEED=N replays
// one seed; CUBRIK_SOAK_SECONDS sets the game time of a run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

struct Point {
    int x;
    int y;
};

// Centres of the buttons and switches of every screen in reference units, from dumps.
constexpr std::array<Point, 34> kButtons{{
    {540, 1020}, {210, 1290}, {540, 1290}, {870, 1290},
    {540, 1520},  // menu
    {950, 330},  {790, 330},  {838, 330},  {150, 160},
    {930, 160},                                         // round: rotate, props, settings, undo/skip
    {165, 240},  {415, 240},  {665, 240},  {915, 240},  // rank tabs
    {300, 1810}, {780, 1810}, {840, 1150},              // share, introduction, clear name
    {790, 580},  {790, 735},  {790, 890},  {340, 1050},
    {740, 1050},                            // settings
    {340, 1210}, {740, 1210},               // home, restart
    {340, 910},  {740, 910},  {790, 1100},  // debug panel
    {540, 1200},                            // props window: obtain
    {540, 1340}, {315, 1590}, {765, 1590},  // game end
    {735, 1120},                            // confirm
    {120, 360},  {960, 360},                // achievement pager
}};
// The buttons that close a window or move it on, pressed more often so windows do not pile up.
constexpr std::array<Point, 10> kClosers{{
    {950, 100},
    {540, 1660},
    {540, 1430},
    {540, 1360},
    {910, 450},  // rank, introduction, settings, debug, props
    {345, 1120},
    {540, 1210},
    {540, 1730},
    {540, 1310},
    {930, 160},  // confirm, guide end, achievement, level-up
}};
constexpr std::array<Point, 3> kTray{{{661, 1594}, {421, 1594}, {181, 1594}}};
constexpr Point kSaveBox{899, 1594};
// The lifted piece rides above the finger, so drops aim this far below the cell.
constexpr int kLift = 150;

Point Cell(int x, int y) {
    return {156 + 96 * x, 480 + 96 * y + kLift};
}

void Drag(std::ostringstream& out, Point from, Point to) {
    out << "press " << from.x << ' ' << from.y << '\n';
    for (int i = 1; i <= 8; ++i)
        out << "move " << from.x + (to.x - from.x) * i / 8 << ' ' << from.y + (to.y - from.y) * i / 8 << '\n';
    out << "release " << to.x << ' ' << to.y << '\n';
}

/// A random script of about seconds of game time; the same seed gives the same script.
std::string RandomScript(std::uint64_t seed, double seconds) {
    std::mt19937_64 rng(seed);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    std::ostringstream out;
    out << "wait 0.3\n";
    constexpr std::array<double, 8> kWaits{0.02, 0.1, 0.3, 0.6, 1.0, 1.5, 3.0, 8.0};
    for (double t = 0; t < seconds;) {
        const int pick = below(100);
        if (pick < 45) {
            const int kind = below(10);
            const Point cell = Cell(below(9), below(9));
            if (kind == 0)
                Drag(out, kTray[below(3)], kSaveBox);
            else if (kind == 1)
                Drag(out, kSaveBox, cell);
            else
                Drag(out, kTray[below(3)], cell);
            t += 10.0 / 60;
        } else if (pick < 78) {
            const Point b = pick < 62   ? kButtons[below(kButtons.size())]
                            : pick < 75 ? kClosers[below(kClosers.size())]
                                        : Point{below(1080), below(1920)};
            out << "press " << b.x << ' ' << b.y << "\nrelease " << b.x << ' ' << b.y << '\n';
            t += 2.0 / 60;
        } else {
            const double w = kWaits[below(kWaits.size())];
            out << "wait " << w << '\n';
            t += w;
        }
    }
    return out.str();
}

struct SoakCase {
    const char* name;
    bool returning;
    const char* options;
};

// The clock of the midnight cases starts 30 s before midnight at UTC + 8 (domestic).
constexpr std::array<SoakCase, 4> kCases{{
    {"NewPlayer", false, " --clock 2026-03-07T10:00:00Z"},
    {"Returning", true, " --clock 2026-03-07T10:00:00Z"},
    {"ReturningAtMidnight", true, " --clock 2026-03-07T15:59:30Z"},
    {"ReturningOversea", true, " --clock 2026-03-08T07:59:30Z --region oversea"},
}};

// Two seeds of each case; the parameter picks the case and the seed.
class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomPlayEndsCleanly) {
    const SoakCase& soak = kCases[GetParam() % kCases.size()];
    const char* fixed = std::getenv("CUBRIK_SOAK_SEED");
    const char* secondsText = std::getenv("CUBRIK_SOAK_SECONDS");
    const std::uint64_t seed =
        fixed ? std::strtoull(fixed, nullptr, 10) : 1000 + static_cast<std::uint64_t>(GetParam());
    const double seconds = secondsText ? std::atof(secondsText) : 20;
    const fs::path dir = fs::temp_directory_path() / ("cubrik-soak-" + std::to_string(getpid()) + "-" +
                                                      soak.name + "-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (soak.returning) {
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    }

    const Testing::HeadlessRun run = Testing::RunCubrik(
        dir, RandomScript(seed, seconds), std::string(soak.options) + " --seed " + std::to_string(seed));
    EXPECT_EQ(run.status, 0) << soak.name << " seed " << seed << " (CUBRIK_SOAK_SEED=" << seed
                             << "), script in " << dir << ":\n"
                             << run.errors;
    EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << soak.name << " seed " << seed << ":\n"
                                                                   << run.errors;
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(0, 2 * static_cast<int>(kCases.size())),
                         [](const auto& info) {
                             return std::string(kCases[info.param % kCases.size()].name) + "_" +
                                    std::to_string(1000 + info.param);
                         });

}  // namespace
