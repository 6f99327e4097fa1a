// World and interface transforms, the letterboxed view, and hit-testing through parents that
// are scaled and rotated.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"

namespace {

using namespace Platform;

// Checks positions worked out by hand against the engine's transforms, viewport conversions,
// canvas placement and hit tests. Points are compared axis by axis with a small tolerance, since
// rotation and scaling leave rounding errors. The cases build small parent and child trees in a
// Scene, or use a Viewport alone, and convert between local, world, reference and window
// coordinates. World and canvas y grow upwards, while window and reference y grow downwards.
void ExpectNear(const Vector2& a, const Vector2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Transforms, WorldThroughRotatedScaledParents) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    root.SetLocalPosition({1.0f, 2.0f, 0.0f});
    root.SetLocalRotation(90.0f);
    root.SetLocalScale({2.0f, 2.0f, 1.0f});
    GameObject& child = root.CreateChild("child");
    child.SetLocalPosition({1.0f, 0.0f, 3.0f});
    // x axis of the child points along world +y, twice as long.
    ExpectNear(child.position().xy(), {1.0f, 4.0f});
    // The parent's z scale is 1 and its z position 0, so the child's depth passes through
    // unchanged.
    EXPECT_FLOAT_EQ(child.position().z, 3.0f);
    EXPECT_FLOAT_EQ(child.rotation(), 90.0f);
    // Relative to the root this is (-4, 0). Turning it back by 90 degrees gives (0, 4), and
    // halving for the scale gives the local position (0, 2).
    child.SetPosition({-3.0f, 2.0f, 0.0f});
    ExpectNear(child.localPosition().xy(), {0.0f, 2.0f});
    // The point is the root's own origin, which lies 2 local units below the child.
    ExpectNear(child.InverseTransformPoint({1.0f, 2.0f, 0.0f}).xy(), {0.0f, -2.0f});

    GameObject& other = scene.CreateObject("other");
    other.SetLocalScale({0.5f, 0.5f, 1.0f});
    const Vector3 before = child.position();
    // Keeping the world placement means new local values: under a parent scaled by 0.5, the local
    // scale must become 4 for the world scale to stay 2.
    child.SetParent(&other, true);
    ExpectNear(child.position().xy(), before.xy());
    EXPECT_NEAR(child.rotation(), 90.0f, 1e-4f);
    EXPECT_NEAR(child.lossyScale().x, 2.0f, 1e-5f);
    // Without keeping the world placement the local values stay, so with no parent they become the
    // world values.
    child.SetParent(nullptr, false);
    ExpectNear(child.position().xy(), child.localPosition().xy());
}

TEST(Transforms, CopyKeepingWorldPlacementUnderAnotherParent) {
    Scene scene;
    GameObject& board = scene.CreateObject("board");
    board.SetLocalPosition({1.0f, -1.0f, 0.0f});
    board.SetLocalScale({0.5f, 0.5f, 1.0f});
    GameObject& cell = board.CreateChild("cell");
    cell.SetLocalPosition({2.0f, 2.0f, 0.0f});
    cell.SetLocalRotation(30.0f);
    GameObject& preview = scene.CreateObject("preview");
    preview.SetLocalPosition({-3.0f, 0.0f, 0.0f});
    preview.SetLocalRotation(90.0f);
    preview.SetLocalScale({2.0f, 2.0f, 1.0f});
    // The cell lies at world (1, -1) + 0.5 * (2, 2) = (2, 0). To stay there under the preview, the
    // copy needs local position (0, -2.5), rotation -60 and scale 0.25.
    GameObject& kept = scene.Instantiate(cell, &preview, true);
    ExpectNear(kept.position().xy(), cell.position().xy());
    EXPECT_NEAR(kept.rotation(), 30.0f, 1e-4f);
    EXPECT_NEAR(kept.lossyScale().x, 0.5f, 1e-5f);
    // By default the local values are copied as they are, so this copy appears elsewhere in the
    // world.
    GameObject& local = scene.Instantiate(cell, &preview);
    EXPECT_EQ(local.localPosition(), cell.localPosition());
}

TEST(Viewport, LetterboxAndConversions) {
    struct Case {
        int w, h;
        float viewX, viewY, viewW, viewH;
    };
    // The view keeps a 9:16 shape. At 1080 by 960 the height limits it: 960 * 9 / 16 = 540 wide,
    // leaving (1080 - 540) / 2 = 270 on each side. At 540 by 1200 the width limits it, leaving 120
    // above and below.
    const Case cases[] = {{540, 960, 0, 0, 540, 960},
                          {1080, 960, 270, 0, 540, 960},   // wide: bars left and right
                          {540, 1200, 0, 120, 540, 960}};  // tall: bars top and bottom
    for (const Case& c : cases) {
        Viewport v;
        v.SetWindowSize(c.w, c.h);
        EXPECT_FLOAT_EQ(v.viewX(), c.viewX);
        EXPECT_FLOAT_EQ(v.viewY(), c.viewY);
        EXPECT_FLOAT_EQ(v.viewWidth(), c.viewW);
        EXPECT_FLOAT_EQ(v.viewHeight(), c.viewH);
        // The camera shows 20 units of height; the view's centre is the camera.
        ExpectNear(v.WorldToWindow({0.0f, 0.0f}), {c.w / 2.0f, c.h / 2.0f});
        // World y = 10 is the top edge of the view, so it maps to the small window y where the
        // view starts, below any bar.
        ExpectNear(v.WorldToWindow({0.0f, 10.0f}), {c.w / 2.0f, c.viewY});
        // Reference space is 1080 by 1920 from the top left, so its far corner is the view's
        // bottom right.
        ExpectNear(v.ReferenceToWindow({1080.0f, 1920.0f}), {c.viewX + c.viewW, c.viewY + c.viewH});
        ExpectNear(v.WindowToWorld(v.WorldToWindow({-0.9f, -9.0f})), {-0.9f, -9.0f});
        ExpectNear(v.ReferenceToWorld({540.0f, 960.0f}), {0.0f, 0.0f});
    }
    Viewport v;
    v.SetWindowSize(0, -5);  // ignored
    // 540 is the width a Viewport has before any valid size is set.
    EXPECT_EQ(v.windowWidth(), 540);
}

TEST(Canvas, ReferenceUnitsLandOnTheWindow) {
    Scene scene;
    scene.viewport().SetWindowSize(1080, 960);
    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& panel = canvasObject.CreateChild("panel");
    panel.SetLocalPosition({270.0f, -480.0f, 0.0f});  // a quarter across to the right, a quarter down
    const Vector2 window = scene.viewport().WorldToWindow(panel.position().xy());
    // The bar of 270 plus three quarters of the 540 wide view gives x = 675, and three quarters of
    // 960 gives y = 720.
    ExpectNear(window, {270.0f + 540.0f * 0.75f, 960.0f * 0.75f});
    // The canvas is moved to the camera during a frame, so the frame must run before the panel is
    // measured again.
    scene.viewport().SetCameraPosition({0.0f, 5.0f});
    scene.Frame(1.0 / 60.0);  // screen canvases follow the camera
    ExpectNear(scene.viewport().WorldToWindow(panel.position().xy()),
               {270.0f + 540.0f * 0.75f, 960.0f * 0.75f});
}

TEST(HitTest, RectThroughScaleAndRotation) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    parent.SetLocalPosition({2.0f, 0.0f, 0.0f});
    parent.SetLocalRotation(90.0f);
    parent.SetLocalScale({2.0f, 1.0f, 1.0f});
    GameObject& button = parent.CreateChild("button");
    button.SetSize({2.0f, 1.0f});
    // Puts the object's origin at the rectangle's lower left corner, so that it spans 0 to 2 and 0
    // to 1 locally.
    button.SetPivot({0.0f, 0.0f});
    // Local x 0..2 scaled by 2 runs along world +y from 0 to 4; local y 0..1 runs along world -x.
    struct Case {
        Vector2 world;
        bool inside;
    };
    // In the world the rectangle covers x from 1 to 2 and y from 0 to 4. The misses lie just past
    // its far end and beyond each long side.
    const Case cases[] = {{{1.5f, 0.5f}, true},  {{1.5f, 3.9f}, true},  {{1.5f, 4.1f}, false},
                          {{2.5f, 1.0f}, false}, {{0.9f, 1.0f}, false}, {{1.05f, 2.0f}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(button.RectContainsWorldPoint(c.world), c.inside) << c.world.x << "," << c.world.y;
    // With a scale of 0 the transform has no inverse. The point tested is the parent's own origin,
    // which even the flattened rectangle touches.
    parent.SetLocalScale({0.0f, 1.0f, 1.0f});
    EXPECT_FALSE(button.RectContainsWorldPoint({2.0f, 0.0f}));  // collapsed, never hit
}

}  // namespace
