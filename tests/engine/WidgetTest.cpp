// The interface toolkit's behaviour under routed input: button feedback events, toggles, the text
// field's UTF-8 editing and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/DrawListBuilder.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TextMetrics.h"
#include "engine/Toggle.h"

namespace {

using namespace Platform;

// Input queued on scene.input() takes effect in the next Scene::Frame, so the tests queue events,
// step one frame of this length and only then check the result.
constexpr double FRAME = 1.0 / 60.0;

// Each test gets a fresh scene with one canvas. A test builds its widget under that canvas, queues
// pointer, key or text events in window coordinates, steps a frame, and then reads the widget's
// state or the draw list built from the scene.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { canvas.AddComponent<Canvas>(); }
    // The image is the widget's own drawing and comes first in the draw lists that the tests
    // count. The position is local to the canvas.
    GameObject& Widget(const char* name, Vector2 at) {
        GameObject& o = canvas.CreateChild(name);
        o.SetSize({300.0f, 120.0f});
        o.SetLocalPosition(Vector3(at));
        o.AddComponent<Image>();
        return o;
    }
    // The offset is in the object's local units, so a test can aim beside a widget without knowing
    // the window's scale: {1000, 0} lands far outside a box 300 wide.
    Vector2 Window(const GameObject& o, Vector2 offset = {}) {
        return scene.viewport().WorldToWindow(o.TransformPoint(Vector3(offset)).xy());
    }
    // Press and release go into the same frame and are handled in that order, so one step is
    // enough for a whole click.
    void Tap(const GameObject& o) {
        scene.input().QueuePress(0, Window(o));
        scene.input().QueueRelease(0, Window(o));
        scene.Frame(FRAME);
    }
    Scene scene;
    // The scene must stay declared above this reference: members are initialised in declaration
    // order, and the constructor body then adds the Canvas to the object created here.
    GameObject& canvas = scene.CreateObject("Canvas");
    std::vector<std::string> journal;
};

TEST_F(WidgetTest, ButtonRaisesDownUpClickAndSqueezes) {
    GameObject& o = Widget("Btn", {0.0f, 0.0f});
    auto& button = o.AddComponent<Button>();
    button.pressedScale = 0.9f;
    button.onDown.AddListener([&] { journal.push_back("down"); });
    button.onUp.AddListener([&] { journal.push_back("up"); });
    button.onClick.AddListener([&] { journal.push_back("click"); });
    scene.input().QueuePress(0, Window(o));
    scene.Frame(FRAME);
    EXPECT_FLOAT_EQ(o.localScale().x, 0.9f);
    scene.input().QueueRelease(0, Window(o, {1000.0f, 0.0f}));  // released off the button
    scene.Frame(FRAME);
    EXPECT_FLOAT_EQ(o.localScale().x, 1.0f);
    // The journal is first checked after this tap. Its first "down" and "up" come from the press
    // that was dragged off, which gives no click, and the last three entries from the tap.
    Tap(o);
    EXPECT_EQ((std::vector<std::string>{"down", "up", "down", "up", "click"}), journal);
    // A button that is not interactable raises none of the three events, so the count stays at
    // five.
    button.interactable = false;
    Tap(o);
    EXPECT_EQ(journal.size(), 5u);
}

// The backend takes a name of 64 bytes: a character that would not fit whole stays out. A text
// wider than the box shows the part around the caret (the default metrics: a Chinese character
// one em, 40 units, so seven fill the 300-unit box).
TEST_F(WidgetTest, InputFieldKeepsItsBytesAndItsBox) {
    GameObject& o = Widget("Name", {0.0f, 0.0f});
    auto& field = o.AddComponent<InputField>();
    GameObject& shown = o.CreateChild("Text");
    shown.SetSize({300.0f, 120.0f});
    field.textComponent = &shown.AddComponent<Text>();
    field.byteLimit = 64;
    Tap(o);
    ASSERT_TRUE(field.isFocused());
    // Thirty characters of three bytes make 90 bytes. 21 of them take 63, and a 22nd would need
    // 66, so one byte of the 64 stays free. The caret ends behind the 21st character and the box
    // shows the last seven, from index 14.
    scene.input().QueueText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    scene.Frame(FRAME);
    EXPECT_EQ(field.text().size(), 63u);  // 21 characters of three bytes
    EXPECT_EQ(field.textComponent->text(), "五六七八九十一");
    EXPECT_EQ(field.shownFrom(), 14u);
    scene.input().QueueKey(Key::HOME);
    scene.Frame(FRAME);
    EXPECT_EQ(field.textComponent->text(), "一二三四五六七");
    // The caret is at the start after Home. "a" takes the one free byte and "b" is refused, so the
    // caret moves by one only. The seven bytes compared below are "a" and two characters of three
    // bytes.
    scene.input().QueueText("ab");
    scene.Frame(FRAME);
    EXPECT_EQ(field.text().size(), 64u);
    EXPECT_EQ(field.text().substr(0, 7), "a一二");
    EXPECT_EQ(field.caretPosition(), 1u);
    EXPECT_EQ(field.textComponent->text(), "a一二三四五六");
    // SetText keeps to the byte limit as well: the two characters take 6 bytes, which leaves 58 of
    // the 70 x's.
    field.SetText("名字" + std::string(70, 'x'));
    EXPECT_EQ(field.text(), "名字" + std::string(58, 'x'));
    // SetText updates the shown text at once, without a frame, and the view goes back to the
    // start.
    field.SetText("short");
    EXPECT_EQ(field.textComponent->text(), "short");
    EXPECT_EQ(field.shownFrom(), 0u);
}

// An input method's composition is drawn at the caret and underlined, and it is no part of the
// text until it is typed; given up or with the focus lost, it is gone. A long one keeps its cursor
// inside the box.
TEST_F(WidgetTest, InputFieldShowsACompositionUntilItIsTyped) {
    GameObject& o = Widget("Name", {0.0f, 0.0f});
    auto& field = o.AddComponent<InputField>();
    GameObject& shown = o.CreateChild("Text");
    shown.SetSize({300.0f, 120.0f});
    field.textComponent = &shown.AddComponent<Text>();
    field.placeholder = &o.CreateChild("Placeholder");
    std::vector<std::string> changed, ended;
    field.onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    field.SetComposition("ni");
    EXPECT_EQ(field.composition(), "") << "only a focused field composes";
    Tap(o);
    // The three events are handled in this order within one frame: "ab" is typed, Left puts the
    // caret between the letters, and "ni" is composed there with its own cursor after the "n".
    scene.input().QueueText("ab");
    scene.input().QueueKey(Key::LEFT);
    scene.input().QueueComposition("ni", 1);
    scene.Frame(FRAME);
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(field.composition(), "ni");
    EXPECT_EQ(field.textComponent->text(), "anib");
    // The field's image, the underline under "ni", the caret after "an", the text.
    DrawList list;
    DrawListBuilder::Build(scene, list);
    ASSERT_EQ(list.commands.size(), 4u);
    const float ppr = scene.viewport().PixelsPerReference();
    const TextMetrics metrics;
    // The text is centred on x 270, so its left edge lies half its width before that. Widths are
    // measured in reference units at size 40 and scaled to the draw list by ppr.
    const float left = 270.0f - metrics.Width("anib", 40.0f, false) / 2.0f * ppr;
    const DrawCommand& underline = list.commands[1];
    EXPECT_NEAR(underline.size.x, metrics.Width("ni", 40.0f, false) * ppr, 1.0f);
    EXPECT_NEAR(underline.center.x,
                left + (metrics.Width("a", 40.0f, false) + metrics.Width("ni", 40.0f, false) / 2) * ppr,
                1.0f);
    EXPECT_LT(underline.size.y, 5.0f);
    // The caret is drawn at the composition's cursor, behind "an", and not at the field's own
    // caret behind "a".
    EXPECT_NEAR(list.commands[2].center.x, left + metrics.Width("an", 40.0f, false) * ppr, 1.0f);

    scene.input().QueueComposition("你", 5);  // a cursor past the end sits at it
    scene.Frame(FRAME);
    EXPECT_EQ(field.textComponent->text(), "a你b");
    EXPECT_TRUE(changed.size() == 1 && changed[0] == "ab") << "composing changes no text";
    // Typed text replaces the composition: it goes in at caret 1, clears "ni"'s successor and
    // moves the caret to 2.
    scene.input().QueueText("你");
    scene.Frame(FRAME);
    EXPECT_EQ(field.text(), "a你b");
    EXPECT_EQ(field.composition(), "");
    EXPECT_EQ(field.caretPosition(), 2u);
    scene.input().QueueComposition("hao", 3);
    scene.input().QueueComposition("", 0);
    scene.Frame(FRAME);
    EXPECT_EQ(field.textComponent->text(), "a你b") << "a composition given up leaves nothing";
    DrawListBuilder::Build(scene, list);
    // With no composition the underline is gone, which leaves the image, the caret and the text.
    EXPECT_EQ(list.commands.size(), 3u);

    // The composition stands between "a你" and "b" with its cursor at its end. Seven characters fit
    // the box, so the view ends at the cursor and "b" is not shown.
    scene.input().QueueComposition("一二三四五六七八九十", 10);
    scene.Frame(FRAME);
    EXPECT_EQ(field.textComponent->text(), "四五六七八九十") << "the cursor's end of a long composition";
    // With the cursor moved to the front, the view slides back only as far as the cursor, so "a你"
    // before it stays out of sight.
    field.SetComposition("一二三四五六七八九十", 0);
    EXPECT_EQ(field.textComponent->text(), "一二三四五六七") << "its start";
    // The press above the field takes the focus. The composition is dropped before the edit ends,
    // so onEndEdit gets the typed text alone, and the placeholder stays hidden because the field
    // is not empty.
    scene.input().QueuePress(0, Window(o, {0.0f, 700.0f}));
    scene.Frame(FRAME);
    EXPECT_EQ(field.composition(), "");
    EXPECT_EQ(field.textComponent->text(), "a你b");
    EXPECT_EQ((std::vector<std::string>{"a你b"}), ended);
    EXPECT_FALSE(field.placeholder->activeSelf());
}

TEST_F(WidgetTest, ToggleFlipsShowsCheckmarkAndCanStaySilent) {
    GameObject& o = Widget("Toggle", {0.0f, 0.0f});
    auto& toggle = o.AddComponent<Toggle>();
    toggle.checkmark = &o.CreateChild("Checkmark");
    std::vector<bool> values;
    toggle.onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    // The silent change shows the checkmark but adds nothing to values. The two taps then start
    // from on, which gives false and then true.
    toggle.SetIsOn(true, false);
    EXPECT_TRUE(toggle.checkmark->activeSelf());
    Tap(o);
    Tap(o);
    EXPECT_EQ((std::vector<bool>{false, true}), values);
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(WidgetTest, InputFieldEditsCodePointsAndKeepsTheLimit) {
    GameObject& o = Widget("Name", {0.0f, 0.0f});
    auto& field = o.AddComponent<InputField>();
    GameObject& shown = o.CreateChild("Text");
    shown.SetSize({300.0f, 120.0f});
    field.textComponent = &shown.AddComponent<Text>();
    field.placeholder = &o.CreateChild("Placeholder");
    field.characterLimit = 6;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(field.placeholder->activeSelf());
    Tap(o);
    ASSERT_TRUE(field.isFocused());
    EXPECT_TRUE(scene.input().wantsTextInput());
    EXPECT_FALSE(field.placeholder->activeSelf());
    // The steps share one field, so each starts from the text and caret the step before it left.
    struct Step {
        const char* text;  // typed, or null for a key
        // Read only when text is null; the RETURN in the typing rows is a filler and is never
        // sent.
        Key key;
        const char* expected;
        // Counted in code points, not bytes: "ab玩家" has 8 bytes, but its end is 4.
        std::size_t caret;
    };
    const Step steps[] = {
        {"ab", Key::RETURN, "ab", 2},
        {"玩家\n", Key::RETURN, "ab玩家", 4},  // the line break is dropped
        {nullptr, Key::LEFT, "ab玩家", 3},
        {nullptr, Key::BACKSPACE, "ab家", 2},
        {"\xE4\xBD", Key::RETURN, "ab家", 2},  // a cut-off sequence is refused
        {"xyz!", Key::RETURN, "abxyz家", 5},   // the limit of 6 keeps the first three
        {nullptr, Key::HOME, "abxyz家", 0},
        {nullptr, Key::DELETE, "bxyz家", 0},
        {nullptr, Key::END, "bxyz家", 5},
    };
    for (const Step& s : steps) {
        if (s.text) {
            scene.input().QueueText(s.text);
        } else {
            scene.input().QueueKey(s.key);
        }
        scene.Frame(FRAME);
        EXPECT_EQ(field.text(), s.expected) << (s.text ? s.text : "key");
        EXPECT_EQ(field.caretPosition(), s.caret) << (s.text ? s.text : "key");
    }
    EXPECT_EQ(field.textComponent->text(), "bxyz家");
    // The field's image, the caret (a thin plain bar after "bxyz" of the centred text), the text.
    scene.input().QueueKey(Key::LEFT);
    // Left moves the caret from 5 to 4, in front of the last character, so its bar stands away
    // from the text's end.
    scene.Frame(FRAME);
    DrawList list;
    DrawListBuilder::Build(scene, list);
    ASSERT_EQ(list.commands.size(), 3u);
    const DrawCommand& caret = list.commands[1];
    EXPECT_LT(caret.size.x, 5.0f);
    const float ppr = scene.viewport().PixelsPerReference();
    const float textWidth = TextMetrics().Width("bxyz家", 40.0f, false);
    const float beforeCaret = TextMetrics().Width("bxyz", 40.0f, false);
    EXPECT_NEAR(caret.center.x, 270.0f + (beforeCaret - textWidth / 2.0f) * ppr, 1.0f);
    // A press elsewhere ends the edit once; Return would have too.
    scene.input().QueuePress(0, Window(o, {0.0f, 700.0f}));
    scene.Frame(FRAME);
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(scene.input().wantsTextInput());
    EXPECT_EQ((std::vector<std::string>{"bxyz家"}), ended);
    // Text that arrives after the focus is lost must not reach the field.
    scene.input().QueueText("q");
    scene.Frame(FRAME);
    EXPECT_EQ(field.text(), "bxyz家");
}

TEST(TextMetrics, CodePointsAndWidths) {
    EXPECT_EQ(TextMetrics::CodePointCount("a玩😀"), 3u);
    // "a" takes one byte and "玩" three, so the third code point starts at byte 4. An index past
    // the end, as in the next check, gives the text's length.
    EXPECT_EQ(TextMetrics::ByteOffset("a玩😀", 2), 4u);
    EXPECT_EQ(TextMetrics::ByteOffset("ab", 9), 2u);
    // Bytes that form no valid sequence count as one code point each.
    EXPECT_EQ(TextMetrics::CodePointCount("\xFF\xE4"), 2u);
    TextMetrics m;
    EXPECT_FLOAT_EQ(m.Width("玩家", 40.0f, false), 80.0f);
    EXPECT_LT(m.Width("ab", 40.0f, false), m.Width("玩家", 40.0f, false));
}

}  // namespace
