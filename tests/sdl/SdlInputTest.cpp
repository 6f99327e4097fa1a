// SDL events must become the engine's input: drags only while pressed, positions in pixels on
// high-DPI screens, one finger at a time without multi-touch, Escape and Android back as back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlInput.h"

namespace {

using namespace Platform::Sdl;

// Feeds hand-made SDL events to SdlInput and checks what gathers in an InputBatch. Mouse, Finger
// and Key fill in only the fields a test needs, and Translate is called once for each event. The
// batch adds up over the calls, while SdlInput remembers between them what is pressed, so the
// order of events matters. Window metrics, where a test needs them, are set before the first
// event.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events keep their position in different members,
    // so the one matching the type must be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
    // coordinates.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    // SDL marks the extra key-downs of a held key this way, which lets a test tell holding from
    // pressing again.
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, MouseDragsOnlyWhilePressedInPixels) {
    SdlInput input;
    // The factor 2 turns window coordinates into pixels, so the press at 10,20 must arrive as
    // 20,40.
    input.SetWindowMetrics(2.0f, 1080, 1920);
    InputBatch b;
    for (const SDL_Event& e :
         {Mouse(SDL_MOUSEMOTION, 5, 5), Mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
          Mouse(SDL_MOUSEBUTTONDOWN, 11, 21), Mouse(SDL_MOUSEMOTION, 30, 40),
          Mouse(SDL_MOUSEBUTTONUP, 50, 60), Mouse(SDL_MOUSEMOTION, 70, 80), Mouse(SDL_MOUSEBUTTONUP, 70, 80)})
        input.Translate(e, b);
    // Seven events leave three. The motion before the press, the second button-down during it, and
    // the motion and button-up after the release add nothing.
    ASSERT_EQ(b.pointers.size(), 3u);
    const PointerPhase phases[] = {PointerPhase::DOWN, PointerPhase::MOVE, PointerPhase::UP};
    const float xs[] = {20, 60, 100}, ys[] = {40, 80, 120};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.pointers[i].phase, phases[i]);
        EXPECT_FLOAT_EQ(b.pointers[i].x, xs[i]);
        EXPECT_FLOAT_EQ(b.pointers[i].y, ys[i]);
        // Mouse input carries the id -1, while a finger keeps the id SDL gave it.
        EXPECT_EQ(b.pointers[i].id, -1);
    }
}

TEST(SdlInput, LosingFocusMidDragReleasesWhereThePointerWas) {
    SdlInput input;
    InputBatch b;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The first focus loss comes with nothing pressed and must add nothing. The second ends the
    // drag at the last known position, 30,40, so the button-up at 50,60 finds no press to end.
    // Without the forced release a piece could stay held after the window lost focus.
    for (const SDL_Event& e : {focus, Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 30, 40),
                               focus, Mouse(SDL_MOUSEBUTTONUP, 50, 60)})
        input.Translate(e, b);
    ASSERT_EQ(b.pointers.size(), 3u) << "no release without a press, and the late button-up is dropped";
    EXPECT_EQ(b.pointers[2].phase, PointerPhase::UP);
    EXPECT_FLOAT_EQ(b.pointers[2].x, 30.0f);
    EXPECT_FLOAT_EQ(b.pointers[2].y, 40.0f);
}

TEST(SdlInput, SecondFingerIgnoredWithoutMultiTouch) {
    struct Case {
        bool multiTouch;
        std::size_t pointers;
    };
    // Both fingers send a down, a move and an up. With multi-touch off only the three events of
    // finger 7, the first down, remain; with it on all six do.
    for (const Case c : {Case{false, 3}, Case{true, 6}}) {
        SdlInput input;
        input.SetWindowMetrics(1.0f, 540, 960);
        input.SetMultiTouchEnabled(c.multiTouch);
        InputBatch b;
        for (const SDL_Event& e :
             {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
              Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), Finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f),
              Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), Finger(SDL_FINGERUP, 7, 0.25f, 0.75f)})
            input.Translate(e, b);
        ASSERT_EQ(b.pointers.size(), c.pointers) << c.multiTouch;
        if (!c.multiTouch) {
            EXPECT_EQ(b.pointers[1].id, 7);
            // Fractions are scaled by the window's pixel size: 0.25 * 540 = 135 and 0.75 * 960 =
            // 720.
            EXPECT_FLOAT_EQ(b.pointers[1].x, 135.0f);
            EXPECT_FLOAT_EQ(b.pointers[1].y, 720.0f);
            EXPECT_EQ(b.pointers[2].phase, PointerPhase::UP);
        }
    }
}

TEST(SdlInput, KeysBecomeBackEditsTextAndConsole) {
    SdlInput input;
    InputBatch b;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "你好", sizeof(text.text.text));
    for (const SDL_Event& e :
         {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, true), Key(SDLK_AC_BACK), Key(SDLK_BACKSPACE),
          Key(SDLK_BACKSPACE, true), Key(SDLK_RETURN), Key(SDLK_F1), text})
        input.Translate(e, b);
    // Escape and the Android back key count once each, and Escape's repeat is left out. Backspace
    // does repeat, so that holding it goes on deleting, and gives two of the three edit keys.
    EXPECT_EQ(b.backPresses, 2);
    EXPECT_EQ(b.editKeys, (std::vector<EditKey>{EditKey::BACKSPACE, EditKey::BACKSPACE, EditKey::ENTER}));
    EXPECT_TRUE(b.toggleConsole);
    EXPECT_EQ(b.text, "你好");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.Translate(quit, b);
    EXPECT_TRUE(b.quit);
}

// An input method's composition as SDL tells it: the last one counts, and text typed after it
// ends it; one told after the text is the next composition.
TEST(SdlInput, CompositionsAreTheLastToldAndEndWithTypedText) {
    const auto editing = [](const char* text, int start) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        SDL_strlcpy(e.edit.text, text, sizeof(e.edit.text));
        // The start field is the cursor's place within the composition, which the batch must hand
        // on.
        e.edit.start = start;
        return e;
    };
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "你", sizeof(typed.text.text));
    struct Case {
        std::vector<SDL_Event> events;
        // No value means that no composition was told or that typed text ended it. An empty string
        // is a composition told as empty, as in the last case, and the two must not be mixed up.
        std::optional<std::string> composition;
        std::size_t cursor;
        const char* text;
    };
    // In the third case both survive in one batch: the typed text stays, and the composition told
    // after it is kept beside it instead of being cleared.
    const Case cases[] = {
        {{editing("n", 1), editing("ni", 2)}, "ni", 2, ""},
        {{editing("ni", 2), typed}, std::nullopt, 0, "你"},
        {{editing("ni", 2), typed, editing("h", 1)}, "h", 1, "你"},
        {{editing("ni", 1), editing("", 0)}, "", 0, ""},
    };
    for (const Case& c : cases) {
        SdlInput input;
        InputBatch b;
        for (const SDL_Event& e : c.events) input.Translate(e, b);
        EXPECT_EQ(b.composition, c.composition) << c.text;
        // The cursor has meaning only beside a composition, so the 0 in the case without one is
        // not checked.
        if (c.composition) {
            EXPECT_EQ(b.compositionCursor, c.cursor) << *c.composition;
        }
        EXPECT_EQ(b.text, c.text);
    }
}

}  // namespace
