// A single-line text field. A click gives it the focus (the platform then turns its text input
// on); typed UTF-8 text is inserted at the caret, control characters and line breaks are
// dropped, and characterLimit (code points) and byteLimit (bytes of UTF-8) are kept, 0 for none.
// Backspace/Delete/Left/Right/Home/End edit and move; Return or losing the focus ends the edit
// (onEndEdit). An input method's composition is shown at the caret, underlined, until it is
// typed or given up; it is not part of the text. A text wider than its box shows the part around
// the caret, so nothing is drawn outside the box. The caret is drawn after the shown text's prefix
// and blinks on game time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/DrawSink.h"
#include "engine/Event.h"
#include "engine/PointerHandler.h"

namespace Platform {

class Text;

class InputField final : public Component, public PointerHandler, public TextInputReceiver, public Drawable {
public:
    Text* textComponent = nullptr;
    GameObject* placeholder = nullptr;
    std::size_t characterLimit = 0;
    std::size_t byteLimit = 0;
    bool interactable = true;
    Color caretColor = Color::FromRgb8(90, 60, 40);
    /// Seconds the caret stays on, then off.
    float caretBlinkSeconds = 0.5f;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    /// Replaces the text (cut to the limit), caret at the end; raises onValueChanged on a change.
    void SetText(std::string_view text);
    std::size_t caretPosition() const { return _caret; }
    /// The first code point shown: past 0 when the text is wider than its box.
    std::size_t shownFrom() const { return _shownFrom; }
    void SetCaretPosition(std::size_t codePoint);
    /// What an input method is composing at the caret (empty: nothing); cursor in its code points,
    /// at its end when past it. Only while focused.
    void SetComposition(std::string_view utf8, std::size_t cursor = SIZE_MAX);
    const std::string& composition() const { return _composition; }
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(const PointerEvent& event) override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(Key key) override;
    void OnTextComposition(std::string_view utf8, std::size_t cursor) override {
        SetComposition(utf8, cursor);
    }
    void OnFocusLost() override;
    void Draw(DrawSink& sink) const override;

protected:
    void OnEnable() override { Refresh(); }
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();
    void Changed();
    /// The text with the composition at the caret, as drawn.
    std::string WithComposition() const;
    std::string _text;
    std::string _composition;
    std::size_t _compositionCursor = 0;  // in code points of the composition
    std::size_t _caret = 0;              // in code points
    // The part drawn, in code points of WithComposition.
    std::size_t _shownFrom = 0;
    std::size_t _shownTo = 0;
    bool _focused = false;
    float _blink = 0.0f;
};

}  // namespace Platform
