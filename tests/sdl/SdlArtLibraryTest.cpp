// Sprites handed to the scene must keep working when the window changes size: the description
// stays the same object with the same logical sizes while the texture behind it is repainted at
// the new scale, and a repaint happens only when the scale really changed.
#include <gtest/gtest.h>

#include "platform/sdl/SdlArtLibrary.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRuntime.h"

namespace {

using namespace Platform;
using namespace Platform::Sdl;

// Checks the art library on a headless display, where Prepare paints atlases for a scale, Lookup
// maps an atlas frame to a texture rectangle, and Variant paints one face at an exact pixel size.
// Both calls take the atlas and frame held by a Sprite, which is made once and reused after later
// Prepare calls. Each test starts the runtime, then the display, then the library, since the
// library draws through the display's renderer, and Prepare must run before atlases are asked for.
TEST(SdlArtLibrary, DescriptionsStayWhileTexturesFollowTheScale) {
    std::string error;
    auto runtime = SdlRuntime::Start(true, error);
    ASSERT_TRUE(runtime) << error;
    auto display = SdlDisplay::OpenHeadless(64, 64, error);
    ASSERT_TRUE(display) << error;
    SdlArtLibrary art(display->Renderer());
    art.Prepare({48, 0.5f}, 540, 960);
    const auto block = art.Atlas("block");
    const auto ui = art.Atlas("ui");
    ASSERT_TRUE(block && ui);
    EXPECT_FALSE(art.Atlas("nothing"));
    const Sprite cell = Sprite::Of(block, "000");
    const Sprite button = Sprite::Of(ui, "button");
    ASSERT_TRUE(cell && button);
    EXPECT_FLOAT_EQ(cell.WorldSize().x, 1.0f);
    EXPECT_FLOAT_EQ(button.PixelSize().x, 480.0f) << "canvas sprites measure in reference units";

    // Expected pixel widths follow the scale: a cell is as wide as the first number, and the
    // button is its 480 reference units times the second, so 0.3125 gives 150.
    struct Step {
        Art::ArtScale scale;
        int cellPixels;
        int buttonPixels;
        int repaints;
    };
    // The first step repeats the scale prepared above, so the count stays at 1, and the third
    // repeats the second, so it stays at 2.
    const Step steps[] = {{{48, 0.5f}, 48, 240, 1},
                          {{96, 1.0f}, 96, 480, 2},
                          {{96, 1.0f}, 96, 480, 2},
                          {{30, 0.3125f}, 30, 150, 3}};
    for (const Step& s : steps) {
        art.Prepare(s.scale, 540, 960);
        EXPECT_EQ(art.Atlas("block"), block) << "the same description for the whole run";
        // The sprites date from before the loop, so this also proves that their atlas and frame
        // pointers survive every repaint.
        EXPECT_EQ(art.Lookup(cell.atlas(), cell.frame()).rect.w, s.cellPixels);
        EXPECT_EQ(art.Lookup(button.atlas(), button.frame()).rect.w, s.buttonPixels);
        EXPECT_NE(art.Lookup(cell.atlas(), cell.frame()).texture, nullptr);
        EXPECT_EQ(art.Repaints(), s.repaints);
        EXPECT_FLOAT_EQ(cell.WorldSize().x, 1.0f);
    }
    // An atlas the library did not make has no texture behind it, and Lookup answers with a null
    // texture instead of failing.
    const SpriteAtlas foreign("foreign", 4, 4, {{"a", 0, 0, 4, 4}});
    EXPECT_EQ(art.Lookup(&foreign, &foreign.frame(0)).texture, nullptr);
}

// A variant gets its texture on the third request for the same size; the two before it return
// none, and the caller has to cope with that.
TEST(SdlArtLibrary, FacesShownAtAnotherSizeArePaintedAtThatSizeOnceItHolds) {
    std::string error;
    auto runtime = SdlRuntime::Start(true, error);
    ASSERT_TRUE(runtime) << error;
    auto display = SdlDisplay::OpenHeadless(64, 64, error);
    ASSERT_TRUE(display) << error;
    SdlArtLibrary art(display->Renderer());
    art.Prepare({48, 0.5f}, 540, 960);
    const Sprite button = Sprite::Of(art.Atlas("ui"), "button");
    const Sprite cell = Sprite::Of(art.Atlas("block"), "000");
    // A size seen on one frame only (a scale tween passing through) paints nothing.
    EXPECT_FALSE(art.Variant(button.atlas(), button.frame(), 301, 99).texture);
    // The single request at 301 by 99 does not count towards this size, which starts its own run
    // of three.
    EXPECT_FALSE(art.Variant(button.atlas(), button.frame(), 300, 100).texture);
    EXPECT_FALSE(art.Variant(button.atlas(), button.frame(), 300, 100).texture);
    const auto held = art.Variant(button.atlas(), button.frame(), 300, 100);
    ASSERT_TRUE(held.texture);
    EXPECT_EQ(held.rect.w, 300);
    EXPECT_EQ(held.rect.h, 100);
    // Once painted, the same texture is handed out again rather than a new one per request.
    EXPECT_EQ(art.Variant(button.atlas(), button.frame(), 300, 100).texture, held.texture);
    // Four requests are one more than the button needed, so the refusal comes from the kind of
    // sprite and not from too few requests.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(art.Variant(cell.atlas(), cell.frame(), 70, 70).texture) << "cells come in one size";
    art.Prepare({96, 1.0f}, 540, 960);
    EXPECT_EQ(art.VariantCount(), 0u) << "a new scale repaints everything";
}

// Sizes that were only passed through must not use up the room for variants, or the resting size
// would stay without its own texture.
TEST(SdlArtLibrary, SizesPassedByAScaleInLeaveRoomForTheSizeItEndsAt) {
    std::string error;
    auto runtime = SdlRuntime::Start(true, error);
    ASSERT_TRUE(runtime) << error;
    auto display = SdlDisplay::OpenHeadless(64, 64, error);
    ASSERT_TRUE(display) << error;
    SdlArtLibrary art(display->Renderer());
    art.Prepare({48, 0.5f}, 540, 960);
    const Sprite button = Sprite::Of(art.Atlas("ui"), "button");
    const Sprite panel = Sprite::Of(art.Atlas("ui"), "panel");
    // A settled face painted early, then a long scale-in of another: a new size every frame.
    for (int i = 0; i < 3; ++i) art.Variant(panel.atlas(), panel.frame(), 500, 700);
    // Two hundred frames ask for the button from 30 by 10 up to 627 by 209, each size once, so
    // none reaches the third request. The panel is asked for in every frame, which keeps it in
    // use.
    for (int size = 10; size < 210; ++size) {
        art.Variant(button.atlas(), button.frame(), size * 3, size);
        art.Variant(panel.atlas(), panel.frame(), 500, 700);
        // Tick closes each simulated frame, after that frame's requests.
        art.Tick();
    }
    // 630 by 210 is the next size after the loop's last one; these two requests plus the one
    // checked below make the three it needs.
    for (int i = 0; i < 2; ++i) art.Variant(button.atlas(), button.frame(), 630, 210);
    EXPECT_TRUE(art.Variant(button.atlas(), button.frame(), 630, 210).texture) << "painted where it rests";
    EXPECT_TRUE(art.Variant(panel.atlas(), panel.frame(), 500, 700).texture) << "a face in use is kept";
}

}  // namespace
