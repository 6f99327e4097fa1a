// Editing works on code points, never on bytes, so a Chinese name can be typed and erased one
// character at a time without leaving half a sequence behind.
#include "engine/InputField.h"

#include <algorithm>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TextMetrics.h"

namespace Platform {

namespace {

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Keeps printable, well-formed code points; at most room of them in at most bytes of UTF-8 (a
/// character that would not fit whole is left out).
std::string Clean(std::string_view utf8, std::size_t room, std::size_t bytes) {
    std::string out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size() && n < room;) {
        const char32_t c = TextMetrics::Next(utf8, i);
        // Control characters (line breaks among them), surrogates and U+FFFD are dropped without
        // using up room, so two lines pasted together become one.
        if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        const std::size_t before = out.size();
        Append(out, c);
        // With 4 bytes left, a first three-byte character stays and a second, reaching 6, is taken
        // back; nothing after it is tried, even if it were shorter.
        if (out.size() > bytes) {
            out.resize(before);
            break;
        }
        ++n;
    }
    return out;
}

// A limit of 0 means none. Text already past the limit leaves 0, where a bare subtraction would
// wrap to a huge number.
std::size_t Room(std::size_t limit, std::size_t used) {
    return limit ? (limit > used ? limit - used : 0) : SIZE_MAX;
}

}  // namespace

std::string InputField::WithComposition() const {
    if (_composition.empty()) return _text;
    std::string out = _text;
    out.insert(TextMetrics::ByteOffset(_text, _caret), _composition);
    return out;
}

// Chooses the run of code points, _shownFrom up to _shownTo, that fits the text box around the
// caret; Draw relies on both to place the caret and the underline.
void InputField::Refresh() {
    if (placeholder) placeholder->SetActive(_text.empty() && _composition.empty() && !_focused);
    if (!textComponent) return;
    const std::string all = WithComposition();
    const std::size_t count = TextMetrics::CodePointCount(all);
    const std::size_t caret = _caret + _compositionCursor;
    _shownFrom = std::min(_shownFrom, caret);
    // The metrics come from the scene; without one the whole text is shown.
    if (!scene()) {
        _shownFrom = 0;
        _shownTo = count;
        textComponent->SetText(all);
        return;
    }
    const TextMetrics& metrics = scene()->textMetrics();
    const Text& t = *textComponent;
    const float room = t.gameObject().size().x;
    const auto width = [&](std::size_t from, std::size_t to) {
        const std::size_t at = TextMetrics::ByteOffset(all, from);
        return metrics.Width(std::string_view(all).substr(at, TextMetrics::ByteOffset(all, to) - at),
                             t.fontSize, t.bold);
    };
    // The caret stays in the box; then the box is filled from there to both sides.
    while (_shownFrom < caret && width(_shownFrom, caret) > room) ++_shownFrom;
    // Filling to the left as well brings hidden text back after a deletion. With room for five
    // equal letters and the caret at the end of eight, 3 to 8 shows; after erasing one, 2 to 7.
    std::size_t to = caret;
    while (to < count && width(_shownFrom, to + 1) <= room) ++to;
    while (_shownFrom > 0 && width(_shownFrom - 1, to) <= room) --_shownFrom;
    _shownTo = to;
    const std::size_t at = TextMetrics::ByteOffset(all, _shownFrom);
    textComponent->SetText(all.substr(at, TextMetrics::ByteOffset(all, to) - at));
}

void InputField::Changed() {
    // Listeners run after the display is up to date, and get the text without the composition.
    Refresh();
    onValueChanged.Invoke(_text);
}

void InputField::SetText(std::string_view text) {
    std::string clean = Clean(text, Room(characterLimit, 0), Room(byteLimit, 0));
    _caret = TextMetrics::CodePointCount(clean);
    // Unchanged text raises no event, so a listener may set the same text again without a loop.
    if (clean == _text) return Refresh();
    _text = std::move(clean);
    Changed();
}

void InputField::SetCaretPosition(std::size_t codePoint) {
    _caret = std::min(codePoint, TextMetrics::CodePointCount(_text));
    // Restarts the blink, so a blinking caret shows at once at its new place.
    _blink = 0.0f;
    Refresh();
}

void InputField::SetComposition(std::string_view utf8, std::size_t cursor) {
    if (!_focused) return;
    // No limits yet: they apply when OnTextInput brings the finished text. Until then _text stays
    // as it is and no event is raised.
    std::string clean = Clean(utf8, SIZE_MAX, SIZE_MAX);
    cursor = std::min(cursor, TextMetrics::CodePointCount(clean));
    if (clean == _composition && cursor == _compositionCursor) return;
    _composition = std::move(clean);
    _compositionCursor = cursor;
    _blink = 0.0f;
    Refresh();
}

void InputField::ActivateInputField() {
    // A field that has focus returns here, so a click on it leaves the caret and composition
    // alone.
    if (!interactable || !scene() || _focused) return;
    _focused = true;
    _blink = 0.0f;
    _caret = TextMetrics::CodePointCount(_text);
    scene()->input().SetFocus(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    if (scene() && scene()->input().focus() == this) {
        scene()->input().SetFocus(nullptr);  // calls OnFocusLost
    } else {
        // When the router does not hold this field as its focus, the edit is ended directly.
        OnFocusLost();
    }
}

// Drops an unfinished composition rather than adding it to the text. _focused goes false first, so
// a second call ends at the guard and onEndEdit is raised once per focus.
void InputField::OnFocusLost() {
    if (!_focused) return;
    _focused = false;
    _composition.clear();
    _compositionCursor = 0;
    Refresh();
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(const PointerEvent&) {
    ActivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!_focused) return;
    // Typed text ends a composition: it is what the input method composed, or its end.
    _composition.clear();
    _compositionCursor = 0;
    // Room is what the current text leaves: with a limit of 10 and 8 present, two more are taken.
    const std::string add =
        Clean(utf8, Room(characterLimit, TextMetrics::CodePointCount(_text)), Room(byteLimit, _text.size()));
    // The display may still hold the composition just cleared, so it is refreshed even when
    // nothing is added.
    if (add.empty()) return Refresh();
    _text.insert(TextMetrics::ByteOffset(_text, _caret), add);
    _caret += TextMetrics::CodePointCount(add);
    _blink = 0.0f;
    Changed();
}

void InputField::OnKey(Key key) {
    if (!_focused) return;
    const std::size_t count = TextMetrics::CodePointCount(_text);
    auto erase = [&](std::size_t at) {
        const std::size_t from = TextMetrics::ByteOffset(_text, at);
        _text.erase(from, TextMetrics::ByteOffset(_text, at + 1) - from);
        Changed();
    };
    _blink = 0.0f;
    switch (key) {
        case Key::BACKSPACE:
            // The caret steps back before the erase, because erase refreshes and raises the event:
            // from 3, character 2 goes and the caret is at 2.
            if (_caret > 0) erase(--_caret);
            break;
        case Key::DELETE:
            if (_caret < count) erase(_caret);
            break;
        case Key::LEFT:
            _caret = _caret > 0 ? _caret - 1 : 0;
            break;
        case Key::RIGHT:
            _caret = std::min(count, _caret + 1);
            break;
        case Key::HOME:
            _caret = 0;
            break;
        case Key::END:
            _caret = count;
            break;
        case Key::RETURN:
            DeactivateInputField();
            return;
    }
    Refresh();
}

void InputField::Update() {
    if (_focused && scene()) _blink += scene()->deltaTime();
}

// A focused field that is disabled gives up focus, which also raises onEndEdit.
void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Draw(DrawSink& sink) const {
    if (!_focused || !textComponent || !scene()) return;
    // Shown in even intervals: with 0.5 s, from 0 to 0.5, then hidden up to 1. An interval of 0 or
    // less hides the caret, and is tested first to avoid a division by zero.
    const bool caretShown = caretBlinkSeconds > 0.0f && static_cast<int>(_blink / caretBlinkSeconds) % 2 == 0;
    // The underline stays while the caret is in its hidden half.
    if (!caretShown && _composition.empty()) return;
    const Text& t = *textComponent;
    const GameObject& o = t.gameObject();
    const TextMetrics& metrics = scene()->textMetrics();
    const std::string& shown = t.text();
    const std::string all = WithComposition();
    const std::size_t from = TextMetrics::ByteOffset(all, _shownFrom);
    const auto widthTo = [&](std::size_t to) {
        return metrics.Width(std::string_view(all).substr(from, TextMetrics::ByteOffset(all, to) - from),
                             t.fontSize, t.bold);
    };
    const float total = metrics.Width(shown, t.fontSize, t.bold);
    const Vector2 min = o.RectMin();
    const int column = static_cast<int>(t.alignment) % 3;  // left, centre, right
    // In a box 100 wide from -50, text 40 wide starts at -50, -20 or 10.
    const float start = column == 0   ? min.x
                        : column == 1 ? min.x + (o.size().x - total) * 0.5f
                                      : min.x + o.size().x - total;
    const float h = t.fontSize * 1.1f;
    // Kept at 2 units or more: font size 20 alone would give 1.4.
    const float w = std::max(2.0f, t.fontSize * 0.07f);
    const float y = min.y + (o.size().y - h) * 0.5f;
    // The composition's shown part, underlined along the caret's foot in the text's colour.
    const std::size_t composedFrom = std::max(_caret, _shownFrom);
    // Cuts the composition to the shown run: with the caret at 2, four composed characters and 3
    // to 8 shown, the underline covers 3 to 6.
    const std::size_t composedTo = std::min(_caret + TextMetrics::CodePointCount(_composition), _shownTo);
    if (composedFrom < composedTo) {
        const float left = start + widthTo(composedFrom);
        sink.Quad(o.LocalToWorld(), {left, y}, {start + widthTo(composedTo) - left, w}, Sprite(), t.color(),
                  sink.canvasKey());
    }
    if (caretShown)
        sink.Quad(o.LocalToWorld(), {start + widthTo(_caret + _compositionCursor) - w * 0.5f, y}, {w, h},
                  Sprite(), caretColor, sink.canvasKey());
}

}  // namespace Platform
