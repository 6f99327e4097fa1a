// Reach is asked of the router itself (where would a press at the middle go), so whatever blocks,
// swallows or clips a finger's press blocks the keyboard the same way. The walk over the scene runs only
// on Tab; each frame asks at most a few raycasts, and only while a focus or a covered one is kept.
#include "engine/KeyboardFocus.h"

#include <algorithm>
#include <limits>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"

namespace Platform {

namespace {

// Lets Tab walk over the enabled buttons, toggles and text fields that a pointer press could
// reach, and lets a key press the chosen one. Move rebuilds the reading order on each step and
// picks the neighbour; Activate taps the shown object through the router; DrawRing marks it. The
// focused object is kept even while something covers it, and Shown decides anew at each call
// whether it counts. Focuses left behind under a cover wait in _covered, from which Refresh, run
// after each dispatch, brings back the newest reachable one.
bool Pressable(const GameObject& o) {
    if (const auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
        return true;
    if (const auto* t = o.GetComponent<Toggle>(); t && t->isActiveAndEnabled() && t->interactable)
        return true;
    if (const auto* f = o.GetComponent<InputField>(); f && f->isActiveAndEnabled() && f->interactable)
        return true;
    return false;
}

struct WindowBox {
    float x0, y0, x1, y1;
    Vector2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
};

// The upright box around all four transformed corners. Taking the minimum and maximum of each
// keeps it right when the object is rotated or an axis is flipped between world and window.
WindowBox BoxOf(const GameObject& o, const Viewport& view) {
    const Vector2 lo = o.RectMin(), hi = lo + o.size();
    WindowBox box{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vector2 corner : {lo, Vector2{hi.x, lo.y}, hi, Vector2{lo.x, hi.y}}) {
        const Vector3 w = o.TransformPoint({corner.x, corner.y, 0.0f});
        const Vector2 p = view.WorldToWindow({w.x, w.y});
        box.x0 = std::min(box.x0, p.x), box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x), box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

// Goes on below a pressable object as well, so nested ones are collected; an inactive object ends
// its branch.
void CollectPressable(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (Pressable(o)) out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) CollectPressable(o.GetChild(i), out);
}

}  // namespace

bool KeyboardFocus::Reaches(GameObject& object) const {
    if (!object.activeInHierarchy() || !Pressable(object)) return false;
    // The press must land on this very object: if a child with its own handler covers the centre,
    // the parent is not reachable.
    return _router.PressTarget(BoxOf(object, _scene.viewport()).Centre()) == &object;
}

std::vector<GameObject*> KeyboardFocus::Reachable() const {
    std::vector<GameObject*> all;
    for (std::size_t i = 0; i < _scene.rootCount(); ++i) CollectPressable(_scene.GetRoot(i), all);
    struct Place {
        GameObject* object;
        WindowBox box;
    };
    std::vector<Place> places;
    for (GameObject* o : all)
        if (Reaches(*o)) places.push_back({o, BoxOf(*o, _scene.viewport())});
    // Stable, so objects at equal height keep their scene order.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.box.Centre().y < b.box.Centre().y; });
    // A row: what stands within half the first one's height below it; each row read left to right.
    for (std::size_t row = 0; row < places.size();) {
        // The limit comes from the row's first object alone, so rows do not chain: with a centre
        // at 100 and a height of 40 it is 120; a centre at 115 joins the row, one at 120 starts
        // the next.
        const float limit = places[row].box.Centre().y + (places[row].box.y1 - places[row].box.y0) * 0.5f;
        // Starting past the first object makes each row at least one long, so the loop advances
        // even for a box of no height.
        std::size_t end = row + 1;
        while (end < places.size() && places[end].box.Centre().y < limit) ++end;
        std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(row),
                         places.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Place& a, const Place& b) { return a.box.Centre().x < b.box.Centre().x; });
        row = end;
    }
    std::vector<GameObject*> order;
    order.reserve(places.size());
    for (const Place& p : places) order.push_back(p.object);
    return order;
}

GameObject* KeyboardFocus::Shown() const {
    return _focused && Reaches(*_focused) ? _focused : nullptr;
}

void KeyboardFocus::Move(int step) {
    const std::vector<GameObject*> order = Reachable();
    // With nothing to move to, the focus and the covered list stay as they are.
    if (order.empty()) return;
    GameObject* shown = Shown();
    // A focus that is hidden, say by a dialog opened over it, is remembered once before the focus
    // moves into the dialog.
    if (!shown && _focused && std::find(_covered.begin(), _covered.end(), _focused) == _covered.end())
        _covered.push_back(_focused);
    const auto at = std::find(order.begin(), order.end(), shown);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    // With none shown, Tab starts at the first object and Shift+Tab at the last.
    std::ptrdiff_t next = step > 0 ? 0 : n - 1;
    // Adding n keeps the remainder from going negative: with three objects, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives 0.
    if (at != order.end()) next = ((at - order.begin()) + (step > 0 ? 1 : -1) + n) % n;
    _focused = order[static_cast<std::size_t>(next)];
}

bool KeyboardFocus::Activate() {
    GameObject* shown = Shown();
    if (!shown) return false;
    _router.TapObject(*shown, BoxOf(*shown, _scene.viewport()).Centre());
    // True means that the key was used, so the router keeps it from the listeners.
    return true;
}

void KeyboardFocus::Clear() {
    _focused = nullptr;
    // Dropped as well, or Refresh would bring an old focus back after a pointer press.
    _covered.clear();
}

void KeyboardFocus::Refresh() {
    if (_covered.empty() || Shown()) return;
    for (std::size_t i = _covered.size(); i-- > 0;) {
        if (!Reaches(*_covered[i])) continue;
        _focused = _covered[i];
        // Removes the restored entry and the newer, unreachable ones above it: from A, B, C with
        // only C out of reach, B gets the focus and A stays.
        _covered.resize(i);
        return;
    }
}

void KeyboardFocus::DrawRing(DrawList& list) const {
    const GameObject* shown = Shown();
    if (!shown) return;
    const WindowBox box = BoxOf(*shown, _scene.viewport());
    const float k = _scene.viewport().PixelsPerReference();
    constexpr int TOP = std::numeric_limits<int>::max();
    // Continues after the last command, so that with the highest key the ring is drawn over
    // everything already in the list.
    std::uint32_t sequence = list.commands.empty() ? 0 : list.commands.back().sequence + 1;
    // Four bars a band, the dark one outside: the light band shows on dark ground, the dark one on light.
    auto band = [&](float inset, float width, Color color) {
        // The band lies outside the box, from inset to inset + width: with 2 and 3, its outer edge
        // is 5 pixels out.
        const float x0 = box.x0 - inset - width, y0 = box.y0 - inset - width;
        const float x1 = box.x1 + inset + width, y1 = box.y1 + inset + width;
        const float w = x1 - x0, h = y1 - y0;
        // The side bars are shorter by two widths, so the corners are not covered twice.
        const Vector2 bars[4][2] = {{{x0 + w * 0.5f, y0 + width * 0.5f}, {w, width}},
                                    {{x0 + w * 0.5f, y1 - width * 0.5f}, {w, width}},
                                    {{x0 + width * 0.5f, y0 + h * 0.5f}, {width, h - 2 * width}},
                                    {{x1 - width * 0.5f, y0 + h * 0.5f}, {width, h - 2 * width}}};
        for (const auto& bar : bars) {
            DrawCommand c;
            c.center = bar[0];
            c.size = bar[1];
            c.color = color;
            c.key = {TOP, TOP, TOP};
            c.sequence = sequence++;
            list.commands.push_back(c);
        }
    };
    band(RING_GAP * k, RING_BAND * k, RING_LIGHT);
    // Starts where the light band ends, so the two touch without overlapping.
    band((RING_GAP + RING_BAND) * k, RING_BAND * k, RING_DARK);
}

void KeyboardFocus::Forget(const GameObject& object) {
    auto inside = [&](const GameObject* o) { return o && (o == &object || o->IsChildOf(object)); };
    if (inside(_focused)) _focused = nullptr;
    // Covered entries are removed, not set to null, because Refresh dereferences each one.
    std::erase_if(_covered, inside);
}

}  // namespace Platform
