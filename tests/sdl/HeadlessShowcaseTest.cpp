// The headless driver end to end: the real cubrik binary runs a script against the showcase, and
// the screenshots must show it (board, button, title, then the window after a tap), the dump
// must describe it, and a bad script must stop with the line and status 2.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

class HeadlessShowcase : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-headless-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs cubrik with the script text; returns the exit status and fills `errors` with stderr.
    int Run(const std::string& script, std::string extra = "") {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, script, " --showcase " + extra);
        errors = run.errors;
        return run.status;
    }

    /// Every pixel of a PNG, as 0xRRGGBB.
    std::vector<Uint32> Load(const std::string& name, int& width) {
        SDL_Surface* loaded = IMG_Load((dir / name).string().c_str());
        if (!loaded) return {};
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        width = argb->w;
        std::vector<Uint32> out(static_cast<std::size_t>(argb->w) * argb->h);
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                out[static_cast<std::size_t>(y) * argb->w + x] =
                    static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF;
        SDL_FreeSurface(argb);
        return out;
    }
    static Pixel At(const std::vector<Uint32>& px, int width, int x, int y) {
        const Uint32 p = px[static_cast<std::size_t>(y) * width + x];
        return {static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    /// Pixels in a box that are near-white cream (the title and the panel).
    static int CreamPixels(const std::vector<Uint32>& px, int width, SDL_Rect box) {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                const Pixel p = At(px, width, x, y);
                n += p.r > 230 && p.g > 215 && p.b > 180;
            }
        return n;
    }

    fs::path dir;
    std::string errors;
};

TEST_F(HeadlessShowcase, ScreenshotsShowTheShowcaseAndTheWindowAfterATap) {
    const std::string script =
        "wait 1\n"
        "screenshot " +
        (dir / "menu.png").string() +
        "\n"
        "tap Canvas/BtnPlay   # opens the window\n"
        "wait 0.5\n"
        "screenshot " +
        (dir / "window.png").string() +
        "\n"
        "tap Canvas/Window/Panel/Name\n"
        "type Ann 安\n"
        "tap Canvas/Window/Panel/Toggle\n"
        "tap Canvas/BtnPlay  # hidden under the window's veil: must not count\n"
        "dump " +
        (dir / "scene.json").string() + "\n";
    ASSERT_EQ(Run(script, "--log " + (dir / "debug.log").string()), 0) << errors;
    std::ifstream logFile(dir / "debug.log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_EQ(log.str(), "Showcase ready\nShowcase: window opened\n") << "one entry per line, as written";

    int w = 0;
    const auto menu = Load("menu.png", w);
    ASSERT_EQ(menu.size(), 540u * 960u);
    const Pixel cell = At(menu, w, 270, 422);  // a placed cell in the middle row of the board
    EXPECT_TRUE(cell.r > 200 && cell.g > 90 && cell.g < 200 && cell.b < 130)
        << cell.r << "," << cell.g << "," << cell.b;
    const Pixel slot = At(menu, w, 78, 230);  // an empty slot, top-left of the board
    EXPECT_TRUE(slot.r < 120 && slot.r > slot.b) << slot.r << "," << slot.g << "," << slot.b;
    const Pixel button = At(menu, w, 190, 862);  // the honey button face
    EXPECT_TRUE(button.r > 230 && button.g > 150 && button.b < 120)
        << button.r << "," << button.g << "," << button.b;
    EXPECT_GT(CreamPixels(menu, w, {160, 30, 220, 60}), 800);    // "Cubrik" in cream letters
    EXPECT_LT(CreamPixels(menu, w, {60, 250, 420, 300}), 5000);  // only glints: no panel yet

    const auto window = Load("window.png", w);
    ASSERT_FALSE(window.empty());
    EXPECT_GT(CreamPixels(window, w, {60, 250, 420, 300}), 100000);

    std::ifstream in(dir / "scene.json");
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 95);
    EXPECT_NE(std::find(dump["windows"].begin(), dump["windows"].end(), "Window"), dump["windows"].end());
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& o : dump["objects"]) byPath[o["path"]] = o;
    EXPECT_EQ(byPath["Canvas/Clicks"]["text"], "Taps: 1 · 点击 1 次") << "the veil must block the second tap";
    EXPECT_EQ(byPath["Canvas/Window/Panel/Name/Text"]["text"], "Ann 安");
    EXPECT_EQ(byPath["Canvas/Window/Panel/Toggle"]["isOn"], false);
}

TEST_F(HeadlessShowcase, SameSeedAndScriptGiveTheSameFrames) {
    // Physics, particles and the pinned clock must replay exactly; a stray real-time read or an
    // unseeded draw would make the two runs differ.
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        const std::string png = (dir / ("run" + std::to_string(run) + ".png")).string();
        ASSERT_EQ(Run("wait 2\ntap Canvas/BtnPlay\nwait 0.3\nscreenshot " + png + "\n"), 0) << errors;
        std::ifstream in(png, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        shots[run] = bytes.str();
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "two seeded runs drew different frames";
}

TEST_F(HeadlessShowcase, BadScriptsStopWithTheLineAndStatusTwo) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"wait 1\n\njump 2 3\n", "run.script:3: unknown command 'jump'"},
        {"tap Canvas/Nowhere\n", "run.script:1: no active object at 'Canvas/Nowhere'"},
        {"wait 0.1\ntap Canvas/Window/Panel/BtnClose\n", "run.script:2: no active object at"},
        {"screenshot " + (dir / "missing-folder" / "a.png").string() + "\n",
         "run.script:1: screenshot failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.script << " -> " << errors;
    }
    EXPECT_EQ(Run("wait 0", "--speed 2"), 2);
    EXPECT_NE(errors.find("unknown option '--speed'"), std::string::npos) << errors;
}

}  // namespace
