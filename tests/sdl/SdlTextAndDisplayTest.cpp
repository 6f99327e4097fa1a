// Headless drawing must reach the off-screen surface and its PNG, and the one font face must draw
// both English and Chinese: SDL2_ttf draws a box for a glyph the face lacks, so a face without
// Chinese would still "render" but show squares.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>

#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TtfTextMetrics.h"

namespace {

using namespace Platform::Sdl;

// Covers the drawing and text services around a headless display: saving frames as PNG, finding a
// font, caching and measuring text runs, the clipboard, and the frame pacer, which needs no
// display. The fixture opens a 120 by 200 surface on a started runtime and closes the two in
// reverse order. Drawing tests go through Clear, draw with SDL calls, and then read the frame
// back. Text tests share one path, from FontLocator's face to a TextCache that hands out TextRun
// textures.
class SdlHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        runtime = SdlRuntime::Start(true, error);
        ASSERT_TRUE(runtime) << error;
        display = SdlDisplay::OpenHeadless(120, 200, error);
        ASSERT_TRUE(display) << error;
    }
    void TearDown() override {
        display.reset();
        runtime.reset();
    }
    /// Pixels of the current frame whose colour differs from the clear colour.
    int InkedPixels(SDL_Rect area) {
        // The buffer is packed with no padding, so a row is the area's width times 4 bytes. The
        // area has to lie inside the surface for every entry to be filled.
        std::vector<Uint32> px(static_cast<std::size_t>(area.w) * area.h);
        EXPECT_EQ(
            SDL_RenderReadPixels(display->Renderer(), &area, SDL_PIXELFORMAT_ARGB8888, px.data(), area.w * 4),
            0);
        int n = 0;
        for (Uint32 p : px) n += (p & 0xFFFFFF) != 0;
        return n;
    }
    // Black is what InkedPixels takes as empty, so a test must clear with this before it draws and
    // counts.
    void Clear() {
        SDL_SetRenderDrawColor(display->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(display->Renderer());
    }
    std::unique_ptr<SdlRuntime> runtime;
    std::unique_ptr<SdlDisplay> display;
};

TEST_F(SdlHeadless, FrameReachesThePng) {
    Clear();
    SDL_SetRenderDrawColor(display->Renderer(), 250, 120, 30, 255);
    const SDL_Rect box{10, 20, 30, 40};
    SDL_RenderFillRect(display->Renderer(), &box);
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's picture.
    const auto path =
        std::filesystem::temp_directory_path() / ("cubrik-shot-" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(display->SavePng(path.string(), error)) << error;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(argb);
    // The pitch is in bytes and may include padding, so it is divided by 4 to step over rows of
    // 32-bit pixels.
    auto at = [&](int x, int y) {
        return static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(argb->w, 120);
    EXPECT_EQ(argb->h, 200);
    // The fill colour 250, 120, 30 is FA, 78, 1E in hex; 15, 25 lies inside the box and 5, 5
    // outside it.
    EXPECT_EQ(at(15, 25), 0xFA781Eu);
    EXPECT_EQ(at(5, 5), 0u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    // A failed save returns false and names the path in the error, so the caller can report which
    // file it was.
    EXPECT_FALSE(display->SavePng("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(SdlHeadless, OneFaceDrawsEnglishAndChinese) {
    const auto face = FontLocator::FindLatinAndChinese();
    ASSERT_TRUE(face) << "no font with Latin and Chinese glyphs (install fonts-wqy-microhei)";
    TextCache cache(display->Renderer(), *face);
    TTF_Font* font = cache.Font(32);
    ASSERT_TRUE(font);
    // The four numbers are the code points of 游, 戏, 结 and 束, used in the text below. The font is
    // asked directly because the box drawn for a lacking glyph would pass the ink count.
    for (Uint32 c : {Uint32('A'), Uint32('g'), 0x6E38u, 0x620Fu, 0x7ED3u, 0x675Fu})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << std::hex << c;

    struct Case {
        const char* text;
        int minWidth;
    };
    const Case cases[] = {{"Play", 40}, {"游戏结束！！", 150}, {"Score 分数 123", 150}};
    for (const Case& c : cases) {
        const TextRun* run = cache.Get(c.text, 32);
        ASSERT_TRUE(run) << c.text;
        EXPECT_GE(run->width, c.minWidth) << c.text;
        Clear();
        // A run wider than the 120 pixel surface is squeezed to fit, not cropped, so all its
        // glyphs still add ink and the read-back stays inside the surface.
        SDL_Rect dst{0, 0, std::min(run->width, 120), run->height};
        SDL_RenderCopy(display->Renderer(), run->texture, nullptr, &dst);
        EXPECT_GT(InkedPixels(dst), 60) << c.text;
    }
}

TEST_F(SdlHeadless, TextRunsAreCachedAndIdleOnesDropped) {
    const auto face = FontLocator::FindLatinAndChinese();
    ASSERT_TRUE(face);
    TextCache cache(display->Renderer(), *face);
    const TextRun* a = cache.Get("Level 12", 24);
    ASSERT_TRUE(a);
    // The same text and size must give the very same run, while another size is a run of its own.
    EXPECT_EQ(cache.Get("Level 12", 24), a);
    EXPECT_NE(cache.Get("Level 12", 25), a);
    // The third argument is the width limit in pixels; the text breaks into lines no wider than 80
    // and so grows taller than a single line.
    const TextRun* wrapped = cache.Get("a long line that has to wrap", 24, 80, TextAlign::CENTER);
    ASSERT_TRUE(wrapped);
    EXPECT_LE(wrapped->width, 80);
    EXPECT_GT(wrapped->height, a->height);
    // Empty text yields null and no cache entry, so callers must check the result. The count below
    // is the two sizes of the label plus the wrapped line.
    EXPECT_EQ(cache.Get("", 24), nullptr);
    EXPECT_EQ(cache.RunCount(), 3u);
    // Five frames use only the label at size 24. The other two runs stay idle for longer than the
    // 3 passed to EndFrame and are dropped, which leaves one.
    for (int i = 0; i < 5; ++i) {
        cache.Get("Level 12", 24);
        cache.EndFrame(3);
    }
    EXPECT_EQ(cache.RunCount(), 1u);
}

TEST_F(SdlHeadless, MeasuredWidthsAreTheDrawnOnes) {
    // Layout in the core (a label and its value on one line) trusts these widths.
    const auto face = FontLocator::FindLatinAndChinese();
    ASSERT_TRUE(face);
    TextCache cache(display->Renderer(), *face);
    // The metrics work on the same cache that draws, so both use the same face.
    TtfTextMetrics metrics(cache);
    for (const char* text : {"Your place today", "今日排名", "100+"}) {
        // Bold is checked apart from regular, as a width measured without it could differ from the
        // run that is drawn.
        for (bool bold : {false, true}) {
            const TextRun* run = cache.Get(text, 40, 0, TextAlign::LEFT, bold);
            ASSERT_TRUE(run) << text;
            EXPECT_NEAR(metrics.Width(text, 40.0f, bold), run->width, 1.0f) << text << (bold ? " bold" : "");
        }
    }
    // Another size scales: twice the size, about twice the width.
    EXPECT_NEAR(metrics.Width("Your place today", 80.0f, false),
                2 * metrics.Width("Your place today", 40.0f, false), 6.0f);
}

TEST_F(SdlHeadless, ClipboardTakesTheText) {
    SdlClipboard clipboard;
    ASSERT_TRUE(clipboard.SetText("I scored 1200 in Cubrik!\nhttps://example.test/share?level=1"));
    // SDL returns a copy of the clipboard text that the caller owns and must release with
    // SDL_free.
    char* text = SDL_GetClipboardText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "I scored 1200 in Cubrik!\nhttps://example.test/share?level=1");
    SDL_free(text);
}

TEST(FramePacer, SleepsOutQuickFramesOnlyAndNeverAfterAVsyncWait) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(50);  // 20 ms
    struct Case {
        double frame;
        double wait;
    };
    // The wait is what remains of the 20 ms period, such as 15 ms after a 5 ms frame. Somewhere
    // between 17.9 and 18.5 ms it drops to zero, because a frame that long has probably already
    // waited for vsync, and sleeping again could miss the next refresh.
    const Case cases[] = {
        {0.000, 0.020},    // nothing to do
        {0.005, 0.015},    // a quick frame sleeps out the period
        {0.0179, 0.0021},  // just under the vsync band
        {0.0185, 0.0},     // held in present close to a period: go on
        {0.035, 0.0},      // a slow frame: no catching up either
    };
    for (const Case& c : cases) EXPECT_NEAR(pacer.Wait(c.frame), c.wait, 1e-9) << c.frame;
    // A target of 0 turns pacing off, so even a 1 ms frame gets no wait.
    pacer.SetTargetFrameRate(0);
    EXPECT_EQ(pacer.Wait(0.001), 0.0);
}

}  // namespace
