// Mixin for components that react to the pointer. A press goes to the nearest object, from the
// topmost target under the pointer up through its parents, that has a live PointerHandler; that
// object then gets OnDrag every frame while the press is held and OnPointerUp at the release,
// wherever the pointer is. OnPointerClick follows OnPointerUp when the release lands on the same
// object.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/Vector2.h"

namespace Platform {

class GameObject;

struct PointerEvent {
    int pointerId = 0;
    Vector2 windowPosition;
    Vector2 worldPosition;
    /// Reference units, origin top-left, y down.
    Vector2 referencePosition;
    Vector2 pressWorldPosition;
    /// World movement since the previous event of this press.
    Vector2 worldDelta;
    /// The object the press was delivered to, and the topmost target under the pointer now.
    GameObject* pressObject = nullptr;
    GameObject* hitObject = nullptr;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) { (void)event; }
    virtual void OnPointerUp(const PointerEvent& event) { (void)event; }
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
};

/// Mixin for a PointerHandler that takes over a press begun on something beneath it once the
/// pointer has moved far enough (a scroll list under its rows' buttons): the first target gets
/// OnPointerUp and no click, the capturer gets OnPointerDown and the drags that follow.
class DragCapture {
public:
    virtual ~DragCapture() = default;
};

/// Keys that matter to a focused text field.
enum class Key { BACKSPACE, DELETE, LEFT, RIGHT, HOME, END, RETURN };

/// Mixin for a component that takes typed text while it has the focus.
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    /// utf8: what the platform's text input produced (one or more characters).
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(Key key) = 0;
    /// utf8: what an input method is composing, not yet typed (empty when it gave up or
    /// committed); cursor: its cursor, in code points of utf8.
    virtual void OnTextComposition(std::string_view utf8, std::size_t cursor) {
        (void)utf8;
        (void)cursor;
    }
    virtual void OnFocusLost() {}
};

}  // namespace Platform
