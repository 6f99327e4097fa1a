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
        if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        const std::size_t before = out.size();
        Append(out, c);
        if (out.size() > bytes) {
            out.resize(before);
            break;
        }
        ++n;
    }
    return out;
}

std::size_t Room(std::size_t limit, std::size_t used) {
    return limit ? (limit > used ? limit - used : 0) : SIZE_MAX;
}

}  // namespace

void InputField::Refresh() {
    if (placeholder) placeholder->SetActive(_text.empty() && !_focused);
    if (!textComponent) return;
    const std::size_t count = TextMetrics::CodePointCount(_text);
    _shownFrom = std::min(_shownFrom, _caret);
    if (!scene()) {
        _shownFrom = 0;
        textComponent->SetText(_text);
        return;
    }
    const TextMetrics& metrics = scene()->textMetrics();
    const Text& t = *textComponent;
    const float room = t.gameObject().size().x;
    const auto width = [&](std::size_t from, std::size_t to) {
        const std::size_t at = TextMetrics::ByteOffset(_text, from);
        return metrics.Width(std::string_view(_text).substr(at, TextMetrics::ByteOffset(_text, to) - at),
                             t.fontSize, t.bold);
    };
    // The caret stays in the box; then the box is filled from there to both sides.
    while (_shownFrom < _caret && width(_shownFrom, _caret) > room) ++_shownFrom;
    std::size_t to = _caret;
    while (to < count && width(_shownFrom, to + 1) <= room) ++to;
    while (_shownFrom > 0 && width(_shownFrom - 1, to) <= room) --_shownFrom;
    const std::size_t at = TextMetrics::ByteOffset(_text, _shownFrom);
    textComponent->SetText(_text.substr(at, TextMetrics::ByteOffset(_text, to) - at));
}

void InputField::Changed() {
    Refresh();
    onValueChanged.Invoke(_text);
}

void InputField::SetText(std::string_view text) {
    std::string clean = Clean(text, Room(characterLimit, 0), Room(byteLimit, 0));
    _caret = TextMetrics::CodePointCount(clean);
    if (clean == _text) return Refresh();
    _text = std::move(clean);
    Changed();
}

void InputField::SetCaretPosition(std::size_t codePoint) {
    _caret = std::min(codePoint, TextMetrics::CodePointCount(_text));
    _blink = 0.0f;
    Refresh();
}

void InputField::ActivateInputField() {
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
        OnFocusLost();
    }
}

void InputField::OnFocusLost() {
    if (!_focused) return;
    _focused = false;
    Refresh();
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(const PointerEvent&) {
    ActivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!_focused) return;
    const std::string add =
        Clean(utf8, Room(characterLimit, TextMetrics::CodePointCount(_text)), Room(byteLimit, _text.size()));
    if (add.empty()) return;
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

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Draw(DrawSink& sink) const {
    if (!_focused || !textComponent || !scene() || caretBlinkSeconds <= 0.0f) return;
    if (static_cast<int>(_blink / caretBlinkSeconds) % 2 == 1) return;
    const Text& t = *textComponent;
    const GameObject& o = t.gameObject();
    const TextMetrics& metrics = scene()->textMetrics();
    const std::string& shown = t.text();
    const std::size_t from = TextMetrics::ByteOffset(_text, _shownFrom);
    const float before =
        metrics.Width(std::string_view(_text).substr(from, TextMetrics::ByteOffset(_text, _caret) - from),
                      t.fontSize, t.bold);
    const float total = metrics.Width(shown, t.fontSize, t.bold);
    const Vector2 min = o.RectMin();
    const int column = static_cast<int>(t.alignment) % 3;  // left, centre, right
    const float start = column == 0   ? min.x
                        : column == 1 ? min.x + (o.size().x - total) * 0.5f
                                      : min.x + o.size().x - total;
    const float h = t.fontSize * 1.1f;
    const float w = std::max(2.0f, t.fontSize * 0.07f);
    const float y = min.y + (o.size().y - h) * 0.5f;
    sink.Quad(o.LocalToWorld(), {start + before - w * 0.5f, y}, {w, h}, Sprite(), caretColor,
              sink.canvasKey());
}

}  // namespace Platform
