// The draw list: window-pixel geometry, sorting across layers and canvases, fill clipping and
// opacity groups.
#include "engine/DrawListBuilder.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"

namespace {

using namespace Platform;

// Sets up small scenes, runs DrawListBuilder::Build on them and checks the commands it leaves in
// the list. Expected positions and sizes are worked out by hand for a 540 x 960 window, with
// sprites measured in world units and interface graphics in canvas units. The atlas has a square
// frame for block cells and a wide one for the fill test. Several tests build twice into the same
// list, so they also rely on Build replacing the earlier commands rather than adding to them.
std::shared_ptr<const SpriteAtlas> BlockAtlas() {
    return std::make_shared<SpriteAtlas>("block", 256, 128,
                                         std::vector<SpriteFrame>{{"000", 0, 0, 100, 100, {0.5f, 0.5f}},
                                                                  {"bar", 0, 100, 200, 20, {0.5f, 0.5f}}});
}

// GoogleTest constructs a new fixture for each test, so no scene or list carries over from one to
// another.
class DrawListTest : public ::testing::Test {
protected:
    // Makes one object with a square sprite on the given layer. It returns the renderer, through
    // which a test can still reach the object to turn or scale it.
    SpriteRenderer& Cell(const char* name, const char* layer, int order, Vector2 at) {
        GameObject& o = scene.CreateObject(name);
        o.SetLocalPosition(Vector3(at));
        auto& r = o.AddComponent<SpriteRenderer>();
        r.SetSprite(Sprite::Of(atlas, "000"));
        r.SetSortingLayerName(layer);
        r.SetSortingOrder(order);
        return r;
    }
    std::shared_ptr<const SpriteAtlas> atlas = BlockAtlas();
    Scene scene;
    DrawList list;
};

TEST_F(DrawListTest, SpriteGeometryInWindowPixels) {
    SpriteRenderer& r = Cell("cell", "Block", 0, {1.0f, -2.0f});
    r.gameObject().SetLocalRotation(30.0f);
    r.gameObject().SetLocalScale({2.0f, 1.0f, 1.0f});
    r.SetColor(Color(1, 0.5f, 0.25f, 0.8f));
    DrawListBuilder::Build(scene, list);
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    // 540 x 960 window: 48 pixels per unit; the sprite is 1 x 1 unit at 100 pixels per unit.
    EXPECT_NEAR(c.center.x, 270.0f + 48.0f, 1e-3f);
    // World y points up and window y down, so y = -2 lands 96 pixels below the middle. The same
    // flip turns the 30 degree rotation into -30.
    EXPECT_NEAR(c.center.y, 480.0f + 96.0f, 1e-3f);
    // The size is that of the unturned quad, 2 x 1 units at 48 pixels each; the rotation travels
    // separately in the angle.
    EXPECT_NEAR(c.size.x, 96.0f, 1e-3f);
    EXPECT_NEAR(c.size.y, 48.0f, 1e-3f);
    EXPECT_NEAR(c.angle, -30.0f, 1e-3f);
    EXPECT_EQ(c.frame->name, "000");
    EXPECT_FLOAT_EQ(c.color.a, 0.8f);
}

// The objects are created out of drawing order on purpose, so creation order alone cannot pass.
// The two sprites at order 10 tie on layer and order, which leaves their sequence to decide.
TEST_F(DrawListTest, SortedByLayerThenOrderThenSceneOrder) {
    Cell("ui", "UIWindow", -5, {});
    Cell("block30", "Block", 30, {});
    Cell("default99", "Default", 99, {});
    Cell("block10", "Block", 10, {});
    Cell("block10b", "Block", 10, {});
    GameObject& canvas = scene.CreateObject("Canvas");
    auto& cv = canvas.AddComponent<Canvas>();
    cv.SetSortingLayerName("UIWindow2");
    GameObject& a = canvas.CreateChild("a");
    a.AddComponent<Image>();
    a.CreateChild("a_child").AddComponent<Text>().SetText("Hi 你好");
    canvas.CreateChild("b").AddComponent<Image>();
    DrawListBuilder::Build(scene, list);
    // Five sprites plus two images and a text: an image without a sprite still yields a command.
    ASSERT_EQ(list.commands.size(), 8u);
    std::vector<int> orders;
    // Packs layer and order into one number for comparison. This keeps layers apart because the
    // orders here stay far below 1000; Default has index 0, so its sprite reads as plain 99.
    for (const auto& c : list.commands) orders.push_back(c.key.layer * 1000 + c.key.order);
    const int block = SortingLayers::IndexOf("Block"), ui = SortingLayers::IndexOf("UIWindow"),
              ui2 = SortingLayers::IndexOf("UIWindow2");
    EXPECT_EQ((std::vector<int>{99, block * 1000 + 10, block * 1000 + 10, block * 1000 + 30, ui * 1000 - 5,
                                ui2 * 1000, ui2 * 1000, ui2 * 1000}),
              orders);
    EXPECT_LT(list.commands[1].sequence, list.commands[2].sequence);
    // Interface graphics of one canvas draw in hierarchy order: a, its child's text, then b.
    EXPECT_EQ(list.commands[6].kind, DrawCommand::Kind::TEXT);
    EXPECT_EQ(list.commands[6].text, "Hi 你好");
}

TEST_F(DrawListTest, FilledImageClipsQuadAndSprite) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = canvas.CreateChild("bar");
    bar.SetSize({400.0f, 40.0f});
    auto& image = bar.AddComponent<Image>();
    image.SetSprite(Sprite::Of(atlas, "bar"));
    image.type = Image::Type::FILLED;
    // The u and v values are fractions of the sprite's own frame, not of the atlas. The bar spans
    // x 170 to 370, so a quarter from origin 0 covers 170 to 220 with its centre at 195, and from
    // origin 1 covers 320 to 370 with its centre at 345.
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float cx, w, h, u0, u1, v0, v1;
    };
    // Canvas at 540 x 960: half a pixel per reference unit; the bar is 200 x 20 pixels around (270, 480).
    const Case cases[] = {
        {Image::FillMethod::HORIZONTAL, 0, 0.25f, 195.0f, 50.0f, 20.0f, 0.0f, 0.25f, 0.0f, 1.0f},
        {Image::FillMethod::HORIZONTAL, 1, 0.25f, 345.0f, 50.0f, 20.0f, 0.75f, 1.0f, 0.0f, 1.0f},
        {Image::FillMethod::VERTICAL, 0, 0.5f, 270.0f, 200.0f, 10.0f, 0.0f, 1.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        DrawListBuilder::Build(scene, list);
        ASSERT_EQ(list.commands.size(), 1u);
        const DrawCommand& d = list.commands[0];
        EXPECT_NEAR(d.center.x, c.cx, 1e-2f);
        EXPECT_NEAR(d.size.x, c.w, 1e-2f);
        EXPECT_NEAR(d.size.y, c.h, 1e-2f);
        EXPECT_FLOAT_EQ(d.u0, c.u0);
        EXPECT_FLOAT_EQ(d.u1, c.u1);
        EXPECT_FLOAT_EQ(d.v0, c.v0);
        EXPECT_FLOAT_EQ(d.v1, c.v1);
    }
    // An amount below zero must give no command at all, rather than a quad of negative width.
    image.SetFillAmount(-1.0f);
    DrawListBuilder::Build(scene, list);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawListTest, OpacityGroupsMultiplyAndInactiveObjectsVanish) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& toast = canvas.CreateChild("toast");
    toast.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = toast.CreateChild("inner");
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    inner.AddComponent<Text>().SetText("saved");
    inner.GetComponent<Text>()->SetColor(Color(1, 1, 1, 0.8f));
    inner.GetComponent<Text>()->fontSize = 60.0f;
    DrawListBuilder::Build(scene, list);
    ASSERT_EQ(list.commands.size(), 1u);
    // Both groups and the text's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2. The font size follows
    // the canvas scale of one half, from 60 to 30 pixels.
    EXPECT_FLOAT_EQ(list.commands[0].color.a, 0.2f);
    EXPECT_NEAR(list.commands[0].fontPixels, 30.0f, 1e-3f);
    inner.SetActive(false);
    DrawListBuilder::Build(scene, list);
    // The outer group is still active but has no graphic of its own, so the list is empty.
    EXPECT_TRUE(list.commands.empty());
}

}  // namespace
