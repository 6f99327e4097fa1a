// Keyboard reach of the buttons, switches and text fields drawn in the scene. Tab and Shift+Tab walk
// those a press at their middle would reach, in reading order (rows top to bottom, each left to right),
// so a window's full-screen image leaves the screen beneath it out; Enter or Space then presses the
// focused one as a tap would (a text field takes the typing, and Tab leaves it again). The focused one gets a
// ring of a dark and a light band, so one of them stands out on any background. When a window covers the
// focused button, the ring hides; once the window is gone, the focus comes back to the button the player
// left.
#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/DrawList.h"
#include "engine/Vector2.h"

namespace Platform {

class GameObject;
class InputRouter;
class Scene;

class KeyboardFocus final {
public:
    /// The ring's bands, outer and inner, in reference units.
    static constexpr Color RING_DARK = Color::FromRgb8(58, 26, 16);
    static constexpr Color RING_LIGHT = Color::FromRgb8(255, 251, 238);
    static constexpr float RING_GAP = 4.0f;
    static constexpr float RING_BAND = 6.0f;

    KeyboardFocus(Scene& scene, InputRouter& router) : _scene(scene), _router(router) {}

    /// +1 the next, -1 the previous; from nothing shown the first or the last. Wraps around.
    void Move(int step);
    /// Presses and releases the focused one as a tap at its middle would; false when none is shown.
    bool Activate();
    /// Ends keyboard focus (a pointer press, a key of the game's own).
    void Clear();
    /// The focused object while a press at its middle would reach it, else null.
    GameObject* Shown() const;
    /// Each frame: the focus returns to a button that a closed window had covered.
    void Refresh();
    /// The objects Tab walks now, in order.
    std::vector<GameObject*> Reachable() const;
    /// Appends the ring around the shown one to an already sorted list.
    void DrawRing(DrawList& list) const;
    void Forget(const GameObject& object);

private:
    bool Reaches(GameObject& object) const;

    Scene& _scene;
    InputRouter& _router;
    GameObject* _focused = nullptr;
    /// Focused before a window covered them, the latest last.
    std::vector<GameObject*> _covered;
};

}  // namespace Platform
