// Pointer routing: topmost target by drawing order, windows blocking what lies under them,
// drags and releases following the press, clicks only when released on the same object.
#include "engine/InputRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InputArea.h"
#include "engine/PointerHandler.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace Platform;

using Journal = std::vector<std::string>;

// Writes each callback into the shared journal as name and event, so that one comparison checks
// both who was called and in which order.
class Probe final : public Component, public PointerHandler {
public:
    Probe(Journal& j, std::string name) : _j(j), _name(std::move(name)) {}
    void OnPointerDown(const PointerEvent&) override { _j.push_back(_name + " down"); }
    void OnDrag(const PointerEvent& e) override {
        _j.push_back(_name + " drag");
        lastDrag = e.worldPosition;
    }
    void OnPointerUp(const PointerEvent&) override { _j.push_back(_name + " up"); }
    void OnPointerClick(const PointerEvent&) override { _j.push_back(_name + " click"); }
    // Stays at zero until a drag arrives, which lets a test show that an object was never dragged.
    Vector2 lastDrag;

private:
    Journal& _j;
    std::string _name;
};

constexpr double FRAME = 1.0 / 60.0;

class InputRouterTest : public ::testing::Test {
protected:
    // A world piece at the origin (1 x 1 pick-up area) on "Block" order 30.
    GameObject& Piece(const std::string& name, int order, Vector2 at = {}) {
        GameObject& o = scene.CreateObject(name);
        o.SetLocalPosition(Vector3(at));
        o.AddComponent<SpriteRenderer>().SetSortingLayerName("Block");
        o.GetComponent<SpriteRenderer>()->SetSortingOrder(order);
        o.AddComponent<InputArea>();
        o.AddComponent<Probe>(journal, name);
        return o;
    }
    // The tests think in world units but the router is fed window positions, so each queued event
    // is converted here.
    Vector2 Window(Vector2 world) const { return scene.viewport().WorldToWindow(world); }
    // This only queues the event. Handlers are called when the next Scene::Frame works through the
    // queue.
    void Press(Vector2 world) { scene.input().QueuePress(0, Window(world)); }
    void Move(Vector2 world) { scene.input().QueueMove(0, Window(world)); }
    void Release(Vector2 world) { scene.input().QueueRelease(0, Window(world)); }

    Scene scene;
    Journal journal;
};

TEST_F(InputRouterTest, TopmostByOrderGetsThePressAndDragsFollowIt) {
    GameObject& low = Piece("low", 10);
    Piece("high", 30);
    Press({0.2f, 0.2f});
    scene.Frame(FRAME);
    Move({3.0f, -2.0f});  // far outside the piece: the press still owns the pointer
    scene.Frame(FRAME);
    scene.Frame(FRAME);  // held without moving: still one drag per frame
    Release({3.0f, -2.0f});
    scene.Frame(FRAME);
    // One drag comes from the frame with the move and one from the frame without. The release
    // frame adds only "up", with no click because the pointer is far from the piece.
    EXPECT_EQ((Journal{"high down", "high drag", "high drag", "high up"}), journal);
    EXPECT_EQ(low.GetComponent<Probe>()->lastDrag, Vector2{});
}

TEST_F(InputRouterTest, ReleaseOnTheSameObjectClicks) {
    Piece("p", 0);
    // Press and release are handled in queue order within one frame. Both points lie within half a
    // unit of the origin, so they are on the same 1 x 1 area.
    Press({0.1f, 0.1f});
    Release({0.3f, -0.2f});
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"p down", "p up", "p click"}), journal);
}

TEST_F(InputRouterTest, PressBubblesToParentHandlerAndMissesHitNothing) {
    GameObject& button = scene.CreateObject("button");
    button.AddComponent<Probe>(journal, "button");
    GameObject& label = button.CreateChild("label");
    // The label can be hit but has no handler, so the press goes up to the button's Probe. The
    // area reaches one unit each way: (0.5, 0.5) hits it and (5, 5) does not.
    label.AddComponent<InputArea>().size = {2.0f, 2.0f};
    Press({0.5f, 0.5f});
    Release({5.0f, 5.0f});
    Press({5.0f, 5.0f});
    Release({5.0f, 5.0f});
    scene.Frame(FRAME);
    // The first release is off the label, so there is no click. The second press hits nothing and
    // leaves no entry.
    EXPECT_EQ((Journal{"button down", "button up"}), journal);
}

TEST_F(InputRouterTest, WindowBlocksWhatLiesUnderIt) {
    Piece("piece", 100);
    GameObject& canvas = scene.CreateObject("Canvas");
    // The sorting layer decides before the order within it, so the window lies above the piece
    // despite the piece's order of 100.
    canvas.AddComponent<Canvas>().SetSortingLayerName("UIWindow");
    GameObject& window = canvas.CreateChild("Window");
    window.SetSize({1080.0f, 1920.0f});
    window.AddComponent<Image>().SetColor(Color(0, 0, 0, 0.5f));
    GameObject& ok = window.CreateChild("Btn_Ok");
    ok.SetSize({200.0f, 100.0f});
    // The button spans -450 to -350 vertically, so a press at the origin meets the window's image
    // and not the button.
    ok.SetLocalPosition({0.0f, -400.0f, 0.0f});
    ok.AddComponent<Image>();
    ok.AddComponent<Probe>(journal, "ok");
    scene.Frame(FRAME);
    Press({0.0f, 0.0f});  // on the piece, but under the window
    Release({0.0f, 0.0f});
    // The button was placed in canvas units, so its world position is read back from the object
    // for the press.
    const Vector2 okWorld = ok.position().xy();
    Press(okWorld);
    Release(okWorld);
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"ok down", "ok up", "ok click"}), journal);

    journal.clear();
    auto& group = window.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;  // a fading toast lets presses through
    Press({0.0f, 0.0f});
    Release({0.0f, 0.0f});
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"piece down", "piece up", "piece click"}), journal);
    journal.clear();
    window.SetActive(false);
    Press({0.0f, 0.0f});
    scene.Frame(FRAME);
    // No release was queued, so "down" is the only entry. An inactive window blocks nothing.
    EXPECT_EQ((Journal{"piece down"}), journal);
}

TEST_F(InputRouterTest, SecondFingerIgnoredUnlessMultiTouchAndDestroyedTargetIsForgotten) {
    GameObject& a = Piece("a", 0, {-2.0f, 0.0f});
    Piece("b", 0, {2.0f, 0.0f});
    Press({-2.0f, 0.0f});
    // Finger 0 is still held on "a", so without multi-touch this press is dropped although it lies
    // on "b".
    scene.input().QueuePress(1, Window({2.0f, 0.0f}));
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"a down"}), journal);
    // Destruction waits for the end of the frame, so the held press still gives "a" one drag. The
    // later release has no target and adds no "up".
    scene.Destroy(a);
    scene.Frame(FRAME);  // the held press loses its target; no drag reaches freed memory
    Release({-2.0f, 0.0f});
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"a down", "a drag"}), journal);

    journal.clear();
    scene.input().SetMultiTouch(true);
    // Finger 0 is held on an empty spot, and with multi-touch on, finger 1 still gets its full
    // press, release and click.
    Press({0.0f, 5.0f});
    scene.input().QueuePress(1, Window({2.0f, 0.0f}));
    scene.input().QueueRelease(1, Window({2.0f, 0.0f}));
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"b down", "b up", "b click"}), journal);
}

TEST_F(InputRouterTest, BackKeyListenersAndPolling) {
    int backs = 0;
    const int id = scene.input().AddBackKeyListener([&] { ++backs; });
    scene.input().QueueBackKey();
    scene.Frame(FRAME);
    EXPECT_TRUE(scene.input().backKeyDown());
    // backKeyDown holds only for the frame that handled the key, so a frame without a key clears
    // it.
    scene.Frame(FRAME);
    EXPECT_FALSE(scene.input().backKeyDown());
    scene.input().RemoveBackKeyListener(id);
    // The listener is gone by now, so this second key leaves the count at 1.
    scene.input().QueueBackKey();
    scene.Frame(FRAME);
    EXPECT_EQ(backs, 1);
}

}  // namespace
