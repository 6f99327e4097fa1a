// Pointer, back-key and text input for the scene. The platform layer queues events at any time
// (window pixels); the scene routes them at the start of the next frame, on the main thread.
// Presses go to the topmost input-taking object (by drawing order: overlay, sorting layer,
// order, scene order); an interface window's full-screen image therefore blocks what lies under
// it. Drags and the release go to the object where the press began.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"
#include "engine/KeyboardFocus.h"
#include "engine/PointerHandler.h"
#include "engine/Vector2.h"

namespace Platform {

class Component;
class GameObject;
class Scene;

class InputRouter final {
public:
    explicit InputRouter(Scene& scene) : _scene(scene), _keyFocus(scene, *this) {}

    // Feeding, in window pixels. pointerId 0 is the mouse or the first finger.
    void QueuePress(int pointerId, const Vector2& window);
    void QueueMove(int pointerId, const Vector2& window);
    void QueueRelease(int pointerId, const Vector2& window);
    /// Escape on a desktop, the back key on a phone.
    void QueueBackKey();
    void QueueText(std::string utf8);
    /// An input method's composition so far (empty: none), its cursor in code points.
    void QueueComposition(std::string utf8, std::size_t cursor);
    void QueueKey(Key key);
    /// A key the game plays with, by name: "1".."3", "left", "right", "up", "down", "enter",
    /// "space", "tab", "shift+tab", "r", "s", "u", "h". Ignored while a text field has the focus,
    /// except Tab, which ends the edit. Tab and Shift+Tab move the keyboard focus over the buttons;
    /// while one shows it, Enter and Space press it and reach no listener; any other key, and a
    /// pointer press, end the keyboard focus.
    void QueueGameKey(std::string name);
    /// The pointer seen without a press (a mouse hovering), in window pixels.
    void QueueHover(const Vector2& window);

    /// Routes what was queued, then sends OnDrag to every held press. Scene::Frame calls this.
    void DispatchQueued();

    // Polling, valid for the current frame.
    bool pointerDown() const { return _pointerDown; }
    bool pointerHeld() const { return !_presses.empty(); }
    bool pointerUp() const { return _pointerUp; }
    const Vector2& pointerWindowPosition() const { return _pointerWindow; }
    Vector2 pointerWorldPosition() const;
    bool backKeyDown() const { return _backDown; }

    /// Called on every back key, in the order added; returns an id for removal.
    int AddBackKeyListener(std::function<void()> listener);
    void RemoveBackKeyListener(int id);
    /// Called on every game key with its name, in the order added; returns an id for removal.
    int AddGameKeyListener(std::function<void(std::string_view)> listener);
    void RemoveGameKeyListener(int id);
    /// Where the pointer hovers in world units, once it has hovered and while no press is held.
    std::optional<Vector2> hoverWorldPosition() const;
    /// The hover point moved this frame.
    bool hoverMoved() const { return _hoverMoved; }

    /// The topmost input-taking object at a window point, or null.
    GameObject* Raycast(const Vector2& window) const;
    /// The object a press at a window point would go to (the nearest with a pointer handler from the
    /// topmost target up), or null.
    GameObject* PressTarget(const Vector2& window) const;

    KeyboardFocus& keyboardFocus() { return _keyFocus; }
    const KeyboardFocus& keyboardFocus() const { return _keyFocus; }

    /// The component (a TextInputReceiver) that gets typed text; null clears the focus.
    void SetFocus(Component* receiver);
    Component* focus() const { return _focus; }
    /// Whether the platform should have its text input (and on-screen keyboard) on.
    bool wantsTextInput() const { return _focus != nullptr; }

    /// Off (the default): only one press at a time; other fingers are ignored while it is held.
    void SetMultiTouch(bool enabled) { _multiTouch = enabled; }
    bool multiTouch() const { return _multiTouch; }

    /// Window pixels a press must travel before a DragCapture above its target takes it over.
    float dragThresholdPixels() const;

    /// Drops every reference into a subtree that is being destroyed.
    void Forget(const GameObject& object);
    void Forget(const Component& component) {
        if (_focus == &component) _focus = nullptr;
    }

private:
    friend class KeyboardFocus;
    /// Down, up and click straight to target, as a tap at window on it.
    void TapObject(GameObject& target, const Vector2& window);
    void GameKey(const std::string& name);

    enum class Kind { PRESS, MOVE, RELEASE, BACK, TEXT, COMPOSITION, KEY, GAME_KEY, HOVER };
    struct Queued {
        Kind kind;
        int pointerId = 0;
        Vector2 window;
        std::string text;
        Key key = Key::RETURN;
        std::size_t cursor = 0;  // a composition's, in code points
    };
    struct HeldPress {
        int pointerId;
        GameObject* target;
        GameObject* captor;  // a DragCapture above the target, or null
        Vector2 pressWindow;
        Vector2 pressWorld;
        Vector2 lastWorld;
        Vector2 window;
        bool fresh;
    };
    struct Hit {
        GameObject* object = nullptr;
        bool deliver = true;
    };

    Hit RaycastHit(const Vector2& window) const;
    PointerEvent MakeEvent(const HeldPress& press, const Vector2& window, GameObject* hit) const;
    void PressAt(int pointerId, const Vector2& window);
    void MoveTo(int pointerId, const Vector2& window);
    void ReleaseAt(int pointerId, const Vector2& window);
    void Type(const Queued& q);
    void HandOver(HeldPress& press);
    template <typename F>
    void Send(GameObject* target, F&& call);

    Scene& _scene;
    KeyboardFocus _keyFocus;
    std::vector<Queued> _queue;
    std::vector<HeldPress> _presses;
    std::vector<std::pair<int, std::function<void()>>> _backListeners;
    std::vector<std::pair<int, std::function<void(std::string_view)>>> _gameKeyListeners;
    std::optional<Vector2> _hoverWindow;
    bool _hoverMoved = false;
    int _nextListener = 1;
    Component* _focus = nullptr;
    bool _multiTouch = false;
    /// Enter or Space opened a text field by the keyboard's focus in this dispatch.
    bool _enterOpenedField = false;
    bool _pointerDown = false;
    bool _pointerUp = false;
    bool _backDown = false;
    Vector2 _pointerWindow;
};

}  // namespace Platform
