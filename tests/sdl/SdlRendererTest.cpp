// The renderer must put every kind of draw command where the list says: bars outside the game
// area, sprites from our atlases at their pixels, fill clipping, text by its anchor, and plain
// rectangles blended the same whichever path (fill or cached solid blit) draws them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlArtLibrary.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/TextCache.h"

namespace {

using namespace Platform;
using namespace Platform::Sdl;

// Draws a hand-built DrawList through SdlRenderer on an off-screen display and reads single pixels
// back. The fixture builds the chain of runtime, display, art, font face, text cache and renderer,
// each step needing the ones before it, and fills in a list whose view is narrower than the
// window. A test adds commands with Add, calls Draw once the list is complete, and then checks
// colours with At or counts drawn pixels with Inked.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        runtime = SdlRuntime::Start(true, error);
        ASSERT_TRUE(runtime) << error;
        display = SdlDisplay::OpenHeadless(W, H, error);
        ASSERT_TRUE(display) << error;
        art = std::make_unique<SdlArtLibrary>(display->Renderer());
        art->Prepare({48, 0.5f}, 180, 320);
        face = FontLocator::FindLatinAndChinese();
        ASSERT_TRUE(face);
        text = std::make_unique<TextCache>(display->Renderer(), *face);
        renderer = std::make_unique<SdlRenderer>(display->Renderer(), *art, text.get());
        // With the backdrop off, untouched pixels in the view show the plain clear colour, which
        // the checks against 0 and Inked rely on.
        renderer->SetBackdrop(false);
        // The view covers x from 20 to 200 of a 220 pixel window, which leaves a 20 pixel bar on
        // each side.
        list.viewX = 20, list.viewY = 0, list.viewWidth = 180, list.viewHeight = 320;
        list.windowWidth = W, list.windowHeight = H;
        list.clearColor = Color::FromRgb8(0, 0, 0);
        list.barColor = Color::FromRgb8(10, 200, 30);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the renderer was given the art and the text
        // cache, those two were given the display's SDL renderer, and SDL itself must stop last.
        renderer.reset();
        text.reset();
        art.reset();
        display.reset();
        runtime.reset();
    }
    // Reads one pixel and drops its alpha, so results compare directly with 0xRRGGBB. It sees what
    // has been drawn so far, so it belongs after Draw.
    Uint32 At(int x, int y) {
        Uint32 p = 0;
        const SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(display->Renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p & 0xFFFFFF;
    }
    // Counts every pixel that is not black, so it only makes sense while the clear colour is
    // black.
    int Inked(SDL_Rect box) {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) n += At(x, y) != 0;
        return n;
    }
    // The caller sets the remaining fields through the returned reference. Finish with it before
    // the next Add, since a growing list may move its commands.
    DrawCommand& Add(DrawCommand::Kind kind, Vector2 centre, Vector2 size) {
        DrawCommand& c = list.commands.emplace_back();
        c.kind = kind;
        c.center = centre;
        c.size = size;
        return c;
    }

    static constexpr int W = 220, H = 320;
    std::unique_ptr<SdlRuntime> runtime;
    std::unique_ptr<SdlDisplay> display;
    std::unique_ptr<SdlArtLibrary> art;
    std::optional<FontFace> face;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<SdlRenderer> renderer;
    DrawList list;
};

TEST_F(RendererTest, BarsSpritesAndFillClipping) {
    const auto block = art->Atlas("block");
    ASSERT_TRUE(block);
    const Sprite cell = Sprite::Of(block, "000");
    // The cell covers 36 to 84 on both axes, so the check 30 pixels above its centre falls 6
    // pixels outside.
    DrawCommand& whole = Add(DrawCommand::Kind::SPRITE, {60, 60}, {48, 48});
    whole.atlas = cell.atlas(), whole.frame = cell.frame();
    DrawCommand& half = Add(DrawCommand::Kind::SPRITE, {148, 60}, {24, 48});  // left half only
    half.atlas = cell.atlas(), half.frame = cell.frame();
    // Ending the texture at half its width shows the left 24 of the cell's 48 pixels, from x 136
    // to 160. A full cell would reach 184, so 165 lies in the part cut away.
    half.u1 = 0.5f;
    renderer->Draw(list);

    EXPECT_EQ(At(5, 100), 0x0AC81Eu) << "bar left of the view";
    EXPECT_EQ(At(100, 300), 0u) << "clear colour inside the view";
    EXPECT_NE(At(60, 60), 0u) << "cell centre";
    EXPECT_EQ(At(60, 60 - 30), 0u) << "above the cell";
    EXPECT_NE(At(145, 60), 0u) << "the clipped half is drawn";
    EXPECT_EQ(At(165, 60), 0u) << "the clipped-off half is not";
    // Half the texture on half the width is still one texture pixel per screen pixel, so neither
    // quad counts as scaled.
    EXPECT_EQ(renderer->quads().scaled(), 0) << "both drawn at their texture size";
}

TEST_F(RendererTest, MaskedCommandsShowOnlyInsideTheirClip) {
    // Without an atlas the command is a plain rectangle in its own colour.
    DrawCommand& row = Add(DrawCommand::Kind::SPRITE, {110, 100}, {160, 100});  // 30..190 x 50..150
    row.color = Color::FromRgb8(255, 255, 255);
    row.clip = true;
    // The clip spans x 60 to 260 and y 80 to 110, but the view ends at 200. The point 210, 90 is
    // therefore inside the clip yet must keep the bar colour.
    row.clipX = 60, row.clipY = 80, row.clipWidth = 200, row.clipHeight = 30;  // past the view's right edge
    Add(DrawCommand::Kind::SPRITE, {110, 250}, {40, 40}).color =
        Color::FromRgb8(0, 255, 0);  // unclipped again
    renderer->Draw(list);
    EXPECT_EQ(At(100, 90), 0xFFFFFFu);
    EXPECT_EQ(At(100, 70), 0u) << "above the clip";
    EXPECT_EQ(At(40, 90), 0u) << "left of the clip";
    EXPECT_EQ(At(210, 90), 0x0AC81Eu) << "the bar stays a bar";
    EXPECT_EQ(At(110, 250), 0x00FF00u) << "the next command is not clipped";
}

TEST_F(RendererTest, PlainRectanglesBlendTheSameOnEveryPath) {
    // A small one takes the fill path, a large one the cached solid blit.
    const Color veil(0.0f, 0.0f, 1.0f, 0.5f);
    Add(DrawCommand::Kind::SPRITE, {40, 40}, {20, 20}).color = veil;
    Add(DrawCommand::Kind::SPRITE, {110, 200}, {180, 200}).color = veil;
    list.clearColor = Color::FromRgb8(200, 0, 0);
    renderer->Draw(list);
    const Uint32 small = At(40, 40), large = At(110, 200);
    // Compares the three colour channels one by one and allows a difference of 2, since the two
    // paths may round differently.
    auto near = [](Uint32 a, Uint32 b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
        return true;
    };
    // Half-transparent blue over a red of 200 gives 100 red and about 128 blue, which is 0x640080.
    EXPECT_TRUE(near(small, 0x640080u)) << std::hex << small;
    EXPECT_TRUE(near(large, small)) << std::hex << large << " vs " << small;
    // The large rectangle ends at y 300, so 310 still shows the clear colour.
    EXPECT_TRUE(near(At(110, 310), 0xC80000u)) << "outside the rectangle";
}

TEST_F(RendererTest, TextSitsByItsAnchor) {
    struct Case {
        TextAnchor anchor;
        SDL_Rect inked;
        SDL_Rect empty;
    };
    // The text box spans x 30 to 190 and y 10 to 250. Each case expects ink in the corner its
    // anchor names and none in the opposite one, so text that ignores its anchor fails at least
    // one case.
    const Case cases[] = {
        {TextAnchor::UPPER_LEFT, {30, 10, 80, 40}, {110, 200, 80, 50}},
        {TextAnchor::LOWER_RIGHT, {110, 200, 80, 50}, {30, 10, 80, 40}},
    };
    for (const Case& c : cases) {
        // The list outlives the loop round, and a text left from the last case would put ink in
        // the corner that must be empty.
        list.commands.clear();
        DrawCommand& t = Add(DrawCommand::Kind::TEXT, {110, 130}, {160, 240});
        t.text = "Hi 你好";
        t.fontPixels = 28;
        t.alignment = c.anchor;
        renderer->Draw(list);
        EXPECT_GT(Inked(c.inked), 40) << static_cast<int>(c.anchor);
        EXPECT_EQ(Inked(c.empty), 0) << static_cast<int>(c.anchor);
    }
}

}  // namespace
