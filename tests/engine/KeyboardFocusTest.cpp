// Buttons, switches and text fields reached by Tab alone: reading order, what a window leaves out and
// gives back, Enter and Space pressing only what is shown, a text field typed into and left by Tab, the
// game's own keys and a press ending the focus, and the ring drawn above everything around the focused one.
#include "engine/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/DrawListBuilder.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace {

using namespace Platform;

constexpr double FRAME = 1.0 / 60.0;

class KeyboardFocusTest : public ::testing::Test {
protected:
    KeyboardFocusTest() {
        screen.AddComponent<Canvas>();
        scene.input().AddGameKeyListener([this](std::string_view key) { heard.emplace_back(key); });
    }
    // Reference units from the middle of the screen, y up, as the canvas lays them out.
    GameObject& ButtonAt(GameObject& parent, const std::string& name, Vector2 at) {
        GameObject& o = parent.CreateChild(name);
        o.SetSize({200.0f, 100.0f});
        o.SetLocalPosition(Vector3(at));
        o.AddComponent<Image>();
        o.AddComponent<Button>().AddOnClick([this, name] { clicks.push_back(name); });
        return o;
    }
    GameObject& Window() {
        GameObject& canvas = scene.CreateObject("Window");
        canvas.AddComponent<Canvas>().SetSortingLayerName("UIWindow");
        GameObject& back = canvas.CreateChild("Back");
        back.SetSize({1080.0f, 1920.0f});
        back.AddComponent<Image>().SetColor(Color(0, 0, 0, 0.5f));
        return canvas;
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) scene.input().QueueGameKey(k);
        scene.Frame(FRAME);
    }
    std::string Focused() const {
        const GameObject* o = scene.input().keyboardFocus().Shown();
        return o ? o->name() : "";
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const GameObject* o : scene.input().keyboardFocus().Reachable()) names.push_back(o->name());
        return names;
    }

    Scene scene;
    GameObject& screen = scene.CreateObject("Screen");
    std::vector<std::string> clicks;
    std::vector<std::string> heard;
};

TEST_F(KeyboardFocusTest, TabWalksInReadingOrderAndEnterOrSpacePresses) {
    // Laid out in another order than the scene's: two on a row (a little out of line), one above,
    // one below; a switched-off button and a hidden one are not reached.
    ButtonAt(screen, "Right", {250.0f, 0.0f});
    ButtonAt(screen, "Bottom", {0.0f, -300.0f});
    ButtonAt(screen, "Left", {-250.0f, -20.0f});
    ButtonAt(screen, "Top", {0.0f, 400.0f});
    ButtonAt(screen, "Off", {0.0f, 700.0f}).GetComponent<Button>()->interactable = false;
    ButtonAt(screen, "Hidden", {0.0f, -600.0f}).SetActive(false);
    scene.Frame(FRAME);
    EXPECT_EQ((std::vector<std::string>{"Top", "Left", "Right", "Bottom"}), Order());

    struct Step {
        const char* key;
        const char* focused;
    };
    const Step steps[] = {{"tab", "Top"}, {"tab", "Left"},         {"tab", "Right"},      {"tab", "Bottom"},
                          {"tab", "Top"}, {"shift+tab", "Bottom"}, {"shift+tab", "Right"}};
    for (const Step& s : steps) {
        Keys({s.key});
        EXPECT_EQ(Focused(), s.focused) << "after " << s.key;
    }
    Keys({"enter"});
    Keys({"space"});
    EXPECT_EQ((std::vector<std::string>{"Right", "Right"}), clicks);
    // Tab reaches the game too (a lifted piece goes home); Enter and Space went to the button only.
    EXPECT_EQ(
        std::count(heard.begin(), heard.end(), "enter") + std::count(heard.begin(), heard.end(), "space"), 0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tab"), 5);

    // From nothing, Shift+Tab starts at the last.
    scene.input().keyboardFocus().Clear();
    Keys({"shift+tab"});
    EXPECT_EQ(Focused(), "Bottom");
}

TEST_F(KeyboardFocusTest, WindowTakesTheFocusAndGivesItBack) {
    ButtonAt(screen, "Settings", {0.0f, 600.0f});
    ButtonAt(screen, "Play", {0.0f, 0.0f});
    GameObject& window = Window();
    window.SetActive(false);
    ButtonAt(window, "Close", {0.0f, -200.0f});
    GameObject& sw = window.CreateChild("Music");
    sw.SetSize({160.0f, 80.0f});
    sw.SetLocalPosition({0.0f, 200.0f, 0.0f});
    sw.AddComponent<Image>();
    auto& toggle = sw.AddComponent<Toggle>();
    screen.GetChild(0).GetComponent<Button>()->AddOnClick([&] { window.SetActive(true); });
    window.GetChild(1).GetComponent<Button>()->AddOnClick([&] { window.SetActive(false); });
    scene.Frame(FRAME);

    Keys({"tab", "enter"});
    ASSERT_TRUE(window.activeInHierarchy());
    // Under the window the button is out of reach: no ring, and Enter plays the game's key again.
    EXPECT_EQ(Focused(), "");
    Keys({"enter"});
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "enter"), 1);
    EXPECT_EQ((std::vector<std::string>{"Music", "Close"}), Order());
    Keys({"tab"});
    EXPECT_EQ(Focused(), "Music");
    Keys({"space"});
    EXPECT_TRUE(toggle.isOn());
    Keys({"tab", "enter"});
    EXPECT_FALSE(window.activeInHierarchy());
    scene.Frame(FRAME);
    EXPECT_EQ(Focused(), "Settings");
    EXPECT_EQ((std::vector<std::string>{"Settings", "Close"}), clicks);

    // A window that swallows presses (fading out) swallows the keyboard too.
    window.SetActive(true);
    window.AddComponent<CanvasGroup>().interactable = false;
    scene.Frame(FRAME);
    EXPECT_TRUE(Order().empty());
}

TEST_F(KeyboardFocusTest, GameKeysPressesTextFieldsAndDestructionEndIt) {
    GameObject& play = ButtonAt(screen, "Play", {0.0f, 0.0f});
    GameObject& name = screen.CreateChild("Name");
    name.SetSize({300.0f, 100.0f});
    name.SetLocalPosition({0.0f, -400.0f, 0.0f});
    name.AddComponent<Image>();
    auto& field = name.AddComponent<InputField>();
    field.textComponent = &name.CreateChild("Text").AddComponent<Text>();
    scene.Frame(FRAME);

    struct Case {
        const char* what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"a tray key", [&] { Keys({"1"}); }},
        {"an arrow", [&] { Keys({"left"}); }},
        {"a press elsewhere",
         [&] {
             scene.input().QueuePress(0, {5.0f, 5.0f});
             scene.input().QueueRelease(0, {5.0f, 5.0f});
             scene.Frame(FRAME);
         }},
    };
    for (const Case& c : cases) {
        Keys({"tab"});
        ASSERT_EQ(Focused(), "Play") << c.what;
        c.end();
        EXPECT_EQ(Focused(), "") << c.what;
        heard.clear();
        Keys({"enter"});
        EXPECT_EQ((std::vector<std::string>{"enter"}), heard) << c.what << ": Enter is the game's again";
    }
    EXPECT_TRUE(clicks.empty());

    // The name field is reached too: Enter takes it into typing, where the game's keys are the
    // field's, and Tab ends the edit and goes on.
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    Keys({"tab", "tab"});
    ASSERT_EQ(Focused(), "Name");
    heard.clear();
    // Enter as a window's platform sends it: the game's key, then the field's own.
    auto enter = [&] {
        scene.input().QueueGameKey("enter");
        scene.input().QueueKey(Key::RETURN);
        scene.Frame(FRAME);
    };
    enter();
    ASSERT_TRUE(field.isFocused()) << "the Enter that opened the field did not end its edit";
    scene.input().QueueText("Ada");
    Keys({"1", "space"});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(field.text(), "Ada");
    EXPECT_EQ(Focused(), "Name") << "the ring stays on the field while it is typed into";
    // Enter while typing ends the edit and opens nothing again; Enter once more opens it.
    enter();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ((std::vector<std::string>{"Ada"}), ended);
    enter();
    ASSERT_TRUE(field.isFocused());
    ended.clear();
    Keys({"tab"});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ((std::vector<std::string>{"Ada"}), ended);
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(clicks.empty());

    ASSERT_EQ(Focused(), "Play");
    scene.Destroy(play);
    scene.Frame(FRAME);
    Keys({"enter"});
    EXPECT_EQ(Focused(), "");
    Keys({"tab"});
    EXPECT_EQ(Focused(), "Name");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(KeyboardFocusTest, RingSurroundsTheFocusedOneAboveEverything) {
    GameObject& play = ButtonAt(screen, "Play", {0.0f, 0.0f});
    GameObject& window = Window();
    window.SetActive(false);
    scene.Frame(FRAME);
    DrawList list;
    auto ring = [&] {
        DrawListBuilder::Build(scene, list);
        std::vector<DrawCommand> bars;
        for (const DrawCommand& c : list.commands)
            if (!c.atlas && (c.color == KeyboardFocus::RING_DARK || c.color == KeyboardFocus::RING_LIGHT))
                bars.push_back(c);
        return bars;
    };
    EXPECT_TRUE(ring().empty());

    Keys({"tab"});
    const std::vector<DrawCommand> bars = ring();
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(list.commands.back().color, KeyboardFocus::RING_DARK) << "the ring is drawn last";
    // Every bar lies outside the button's box, within the ring's width of it.
    const Vector2 c = scene.viewport().WorldToWindow(play.position().xy());
    const float k = scene.viewport().PixelsPerReference();
    const float halfW = 100.0f * k, halfH = 50.0f * k;
    const float reach = (KeyboardFocus::RING_GAP + 2 * KeyboardFocus::RING_BAND) * k + 0.5f;
    for (const DrawCommand& bar : bars) {
        const float x0 = bar.center.x - bar.size.x / 2 - c.x, x1 = bar.center.x + bar.size.x / 2 - c.x;
        const float y0 = bar.center.y - bar.size.y / 2 - c.y, y1 = bar.center.y + bar.size.y / 2 - c.y;
        const bool outside =
            x1 <= -halfW + 0.5f || x0 >= halfW - 0.5f || y1 <= -halfH + 0.5f || y0 >= halfH - 0.5f;
        EXPECT_TRUE(outside) << "a bar over the button";
        EXPECT_GE(x0, -halfW - reach);
        EXPECT_LE(x1, halfW + reach);
        EXPECT_GE(y0, -halfH - reach);
        EXPECT_LE(y1, halfH + reach);
    }
    window.SetActive(true);
    EXPECT_TRUE(ring().empty()) << "no ring over a window that covers the button";
}

}  // namespace
