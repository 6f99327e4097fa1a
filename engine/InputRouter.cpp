// Routing. The raycast walks the scene in drawing order so that "topmost" means what the player
// sees on top; opacity groups can let presses through (blocksRaycasts off) or swallow them
// (interactable off).
#include "engine/InputRouter.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RaycastTarget.h"
#include "engine/RectMask.h"
#include "engine/Scene.h"

namespace Platform {

namespace {

// Events are only appended to a queue as they arrive; DispatchQueued empties it once per frame, in
// order, and hands each entry to the step for its kind. Presses find their target by raycast and
// stay in a list of held presses until release, so that drags and the release go where the press
// began. Typed text goes to the single focused component, while game keys first serve the keyboard
// focus and then the listeners. Drags are sent last, after the whole queue, from the latest
// position of each held press.
struct Context {
    SortKey key;
    bool inCanvas = false;
    // Inherited by children through the copied context; once set, neither this object nor anything
    // below it can be hit.
    bool passThrough = false;
    // A swallowing hit still competes for topmost, so it blocks what lies under it, but the press
    // is not delivered.
    bool swallow = false;
};

struct Best {
    GameObject* object = nullptr;
    SortKey key;
    std::uint32_t sequence = 0;
    bool swallow = false;
};

// Walks depth first. ctx is passed by value, so what an object's groups and canvases change
// reaches its own subtree but not its siblings, while best and sequence are shared by the whole
// walk.
void Visit(GameObject& o, Context ctx, const Vector2& world, Best& best, std::uint32_t& sequence) {
    if (!o.activeInHierarchy()) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.GetComponentAt(i);
        if (!c.isActiveAndEnabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(&c)) {
            // Or-ed in, so a group deeper down cannot undo what a group above it has set.
            ctx.passThrough |= !group->blocksRaycasts;
            ctx.swallow |= !group->interactable;
        } else if (auto* canvas = dynamic_cast<Canvas*>(&c);
                   canvas && (!ctx.inCanvas || canvas->overrideSorting)) {
            // The outermost canvas sets the key; a nested one replaces it only when it overrides
            // sorting.
            ctx.key = canvas->sortKey();
            ctx.inCanvas = true;
        }
    }
    for (std::size_t i = 0; i < o.componentCount() && !ctx.passThrough; ++i) {
        Component& c = o.GetComponentAt(i);
        auto* target = dynamic_cast<RaycastTarget*>(&c);
        if (!target || !c.isActiveAndEnabled() || !target->Raycast(world)) continue;
        // A target's own key counts for that target alone; the children still inherit ctx.key.
        const SortKey* own = target->OwnSortKey();
        const SortKey key = own ? *own : ctx.key;
        const std::uint32_t seq = sequence++;
        // On equal keys the later visited target wins, as it is drawn later: of two hits with the
        // same key and sequences 0 and 1, the second is kept.
        if (!best.object || best.key < key || (best.key == key && best.sequence < seq))
            best = {&o, key, seq, ctx.swallow};
    }
    // Checked after the object's own targets, so the mask clips its children but not itself.
    if (const auto* mask = o.GetComponent<RectMask>();
        mask && mask->isActiveAndEnabled() && !o.RectContainsWorldPoint(world))
        return;  // the pointer is outside the mask: nothing beneath it can be hit
    for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.GetChild(i), ctx, world, best, sequence);
}

PointerHandler* FirstHandler(GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.GetComponentAt(i);
        if (auto* h = dynamic_cast<PointerHandler*>(&c); h && c.isActiveAndEnabled()) return h;
    }
    return nullptr;
}

}  // namespace

// Queueing changes no routing state. The trailing Key::RETURN here and below only fills the field;
// the key is read for Kind::KEY alone.
void InputRouter::QueuePress(int pointerId, const Vector2& window) {
    _queue.push_back({Kind::PRESS, pointerId, window, {}, Key::RETURN});
}
void InputRouter::QueueMove(int pointerId, const Vector2& window) {
    _queue.push_back({Kind::MOVE, pointerId, window, {}, Key::RETURN});
}
void InputRouter::QueueRelease(int pointerId, const Vector2& window) {
    _queue.push_back({Kind::RELEASE, pointerId, window, {}, Key::RETURN});
}
void InputRouter::QueueBackKey() {
    _queue.push_back({Kind::BACK, 0, {}, {}, Key::RETURN});
}
void InputRouter::QueueText(std::string utf8) {
    _queue.push_back({Kind::TEXT, 0, {}, std::move(utf8), Key::RETURN});
}
void InputRouter::QueueComposition(std::string utf8, std::size_t cursor) {
    _queue.push_back({Kind::COMPOSITION, 0, {}, std::move(utf8), Key::RETURN, cursor});
}
void InputRouter::QueueGameKey(std::string name) {
    // The key's name travels in the text field, which DispatchQueued passes on to GameKey.
    _queue.push_back({Kind::GAME_KEY, 0, {}, std::move(name), Key::RETURN});
}
void InputRouter::QueueHover(const Vector2& window) {
    _queue.push_back({Kind::HOVER, 0, window, {}, Key::RETURN});
}
void InputRouter::QueueKey(Key key) {
    _queue.push_back({Kind::KEY, 0, {}, {}, key});
}

Vector2 InputRouter::pointerWorldPosition() const {
    return _scene.viewport().WindowToWorld(_pointerWindow);
}

// Three outcomes: outside the view or nothing hit gives a null object; a plain hit gives the
// object with deliver true; a hit under a non-interactable group gives the object with deliver
// false, so callers see what blocked the press but send it nowhere.
InputRouter::Hit InputRouter::RaycastHit(const Vector2& window) const {
    if (!_scene.viewport().ViewContains(window)) return {};
    const Vector2 world = _scene.viewport().WindowToWorld(window);
    Best best;
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < _scene.rootCount(); ++i) Visit(_scene.GetRoot(i), {}, world, best, sequence);
    return {best.object, !best.swallow};
}

GameObject* InputRouter::Raycast(const Vector2& window) const {
    return RaycastHit(window).object;
}

GameObject* InputRouter::PressTarget(const Vector2& window) const {
    const Hit hit = RaycastHit(window);
    for (GameObject* o = hit.deliver ? hit.object : nullptr; o; o = o->parent())
        if (FirstHandler(*o)) return o;
    return nullptr;
}

// The press is a local one with id -1 and never enters _presses, so held pointers are not
// disturbed and no drag follows. pressWorld and lastWorld are equal, which makes the events'
// worldDelta zero.
void InputRouter::TapObject(GameObject& target, const Vector2& window) {
    HeldPress press{-1, &target, nullptr, window, {}, {}, window, false};
    press.pressWorld = press.lastWorld = _scene.viewport().WindowToWorld(window);
    const PointerEvent e = MakeEvent(press, window, &target);
    Send(&target, [&](PointerHandler& h) { h.OnPointerDown(e); });
    Send(&target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    Send(&target, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void InputRouter::GameKey(const std::string& name) {
    const bool tab = name == "tab" || name == "shift+tab";
    // Letters and Enter belong to a text field while it has the focus; Tab leaves it.
    if (_focus && !tab) return;
    // Only Tab gets here with a focus. The edit ends before the keyboard focus moves on.
    if (_focus) SetFocus(nullptr);
    if (tab) {
        _keyFocus.Move(name == "tab" ? 1 : -1);
    } else if (name == "enter" || name == "space") {
        Component* before = _focus;
        // With nothing shown to press, Activate returns false and Enter or Space goes on to the
        // listeners like other keys.
        if (_keyFocus.Activate()) {
            // The platform sends Enter as a text field's key too, right after: the field it just
            // opened must not take it as the end of its edit.
            _enterOpenedField = _focus && _focus != before;
            return;
        }
    } else {
        _keyFocus.Clear();
    }
    // Iterates over a copy, so a listener may add or remove listeners while it runs; a change
    // takes effect from the next key.
    auto listeners = _gameKeyListeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn(name);
}

PointerEvent InputRouter::MakeEvent(const HeldPress& press, const Vector2& window, GameObject* hit) const {
    PointerEvent e;
    e.pointerId = press.pointerId;
    e.windowPosition = window;
    e.worldPosition = _scene.viewport().WindowToWorld(window);
    e.referencePosition = _scene.viewport().WindowToReference(window);
    e.pressWorldPosition = press.pressWorld;
    // Movement since press.lastWorld, so whoever sends repeated events must move lastWorld on
    // after each one.
    e.worldDelta = e.worldPosition - press.lastWorld;
    e.pressObject = press.target;
    e.hitObject = hit;
    return e;
}

template <typename F>
void InputRouter::Send(GameObject* target, F&& call) {
    // An inactive or forgotten (null) target gets nothing, so callers need not check.
    if (!target || !target->activeInHierarchy()) return;
    // Handlers may add components; walk by index and call each live handler once.
    for (std::size_t i = 0; i < target->componentCount(); ++i) {
        Component& c = target->GetComponentAt(i);
        if (auto* h = dynamic_cast<PointerHandler*>(&c); h && c.isActiveAndEnabled()) call(*h);
    }
}

void InputRouter::PressAt(int pointerId, const Vector2& window) {
    _pointerWindow = window;
    const bool held = std::any_of(_presses.begin(), _presses.end(),
                                  [&](const HeldPress& p) { return p.pointerId == pointerId; });
    // An ignored press sets no flag and is not recorded, so its later release finds no entry and
    // is dropped too.
    if (held || (!_multiTouch && !_presses.empty())) return;
    _pointerDown = true;
    _keyFocus.Clear();
    const Hit hit = RaycastHit(window);
    GameObject* target = nullptr;
    for (GameObject* o = hit.deliver ? hit.object : nullptr; o && !target; o = o->parent())
        if (FirstHandler(*o)) target = o;
    // A press anywhere but on the focused field's own object ends the edit, and does so before the
    // new target's OnPointerDown.
    if (_focus && (!target || &_focus->gameObject() != target)) SetFocus(nullptr);
    GameObject* captor = nullptr;
    // Starts at the parent, so the target is never its own captor. An ancestor counts only if its
    // first enabled handler is a DragCapture.
    for (GameObject* o = target ? target->parent() : nullptr; o && !captor; o = o->parent())
        if (auto* h = FirstHandler(*o); h && dynamic_cast<DragCapture*>(h)) captor = o;
    const Vector2 world = _scene.viewport().WindowToWorld(window);
    // Recorded even with a null target, so pointerHeld() is true and the release is matched. fresh
    // holds back dragging until the next dispatch.
    _presses.push_back({pointerId, target, captor, window, world, world, window, true});
    const PointerEvent e = MakeEvent(_presses.back(), window, hit.object);
    Send(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

// Only stores the position: three moves in one frame give one OnDrag, with the last of them. The
// polled position follows pointer 0, the oldest held press, or whichever pointer moves while none
// is held.
void InputRouter::MoveTo(int pointerId, const Vector2& window) {
    if (pointerId == 0 || _presses.empty() || _presses.front().pointerId == pointerId)
        _pointerWindow = window;
    for (HeldPress& p : _presses)
        if (p.pointerId == pointerId) p.window = window;
}

void InputRouter::ReleaseAt(int pointerId, const Vector2& window) {
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [&](const HeldPress& p) { return p.pointerId == pointerId; });
    if (it == _presses.end()) return;
    _pointerWindow = window;
    _pointerUp = true;
    // Copied and erased before any handler runs, so handlers already see the pointer as released.
    const HeldPress press = *it;
    _presses.erase(it);
    const Hit hit = RaycastHit(window);
    const PointerEvent e = MakeEvent(press, window, hit.object);
    Send(press.target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    bool sameObject = false;
    // A click needs the press target to be the released-on object or one of its ancestors. After a
    // hand-over the target is the captor, so the object first pressed gets no click.
    for (GameObject* o = hit.deliver ? hit.object : nullptr; o; o = o->parent())
        if (o == press.target) sameObject = true;
    if (sameObject) Send(press.target, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void InputRouter::Type(const Queued& q) {
    auto* receiver = dynamic_cast<TextInputReceiver*>(_focus);
    // Without an enabled focused receiver the input is dropped, not kept for later.
    if (!receiver || !_focus->isActiveAndEnabled()) return;
    // Swallows one Return only; a second one in the same dispatch ends the edit as usual.
    if (q.kind == Kind::KEY && q.key == Key::RETURN && _enterOpenedField) {
        _enterOpenedField = false;
        return;
    }
    if (q.kind == Kind::TEXT) {
        receiver->OnTextInput(q.text);
    } else if (q.kind == Kind::COMPOSITION) {
        receiver->OnTextComposition(q.text, q.cursor);
    } else {
        receiver->OnKey(q.key);
    }
}

void InputRouter::DispatchQueued() {
    _pointerDown = _pointerUp = _backDown = _hoverMoved = _enterOpenedField = false;
    // Done before the queue is routed, so only presses added below remain fresh.
    for (HeldPress& p : _presses) p.fresh = false;
    std::vector<Queued> queue;
    // Swapped out first: what a handler queues while events are routed waits for the next dispatch
    // and cannot disturb this loop.
    queue.swap(_queue);
    for (const Queued& q : queue) {
        switch (q.kind) {
            case Kind::PRESS:
                PressAt(q.pointerId, q.window);
                break;
            case Kind::MOVE:
                MoveTo(q.pointerId, q.window);
                break;
            case Kind::RELEASE:
                ReleaseAt(q.pointerId, q.window);
                break;
            case Kind::BACK: {
                _backDown = true;
                // A copy, for the same reason as in GameKey.
                auto listeners = _backListeners;
                for (auto& [id, fn] : listeners)
                    if (fn) fn();
                break;
            }
            case Kind::TEXT:
            case Kind::COMPOSITION:
            case Kind::KEY:
                Type(q);
                break;
            case Kind::GAME_KEY:
                GameKey(q.text);
                break;
            case Kind::HOVER:
                _hoverWindow = q.window;
                _hoverMoved = true;
                break;
        }
    }
    // Runs after the queue, when the handlers may have closed whatever covered an earlier keyboard
    // focus.
    _keyFocus.Refresh();
    // Drag every frame while held, also when the pointer has not moved; a press that began this
    // frame starts dragging from the next one.
    for (std::size_t i = 0; i < _presses.size(); ++i) {
        // Tested before fresh, so a press that travels far enough in its first frame is handed
        // over at once, though its first OnDrag still comes a frame later.
        if (_presses[i].captor &&
            (_presses[i].window - _presses[i].pressWindow).Length() > dragThresholdPixels())
            HandOver(_presses[i]);
        // Copied after a possible hand-over, so the drag goes to the new target.
        HeldPress p = _presses[i];
        if (p.fresh || !p.target) continue;
        const PointerEvent e = MakeEvent(p, p.window, nullptr);
        // Stored before the handlers run, so the next frame's worldDelta starts from here.
        _presses[i].lastWorld = e.worldPosition;
        Send(p.target, [&](PointerHandler& h) { h.OnDrag(e); });
    }
}

float InputRouter::dragThresholdPixels() const {
    // Ten reference units: at 2 pixels per unit a press must travel more than 20 window pixels.
    return 10.0f * _scene.viewport().PixelsPerReference();
}

void InputRouter::HandOver(HeldPress& press) {
    GameObject* from = press.target;
    press.target = press.captor;
    // Cleared, so a press is handed over at most once.
    press.captor = nullptr;
    const PointerEvent up = MakeEvent(press, press.window, nullptr);
    // The first target gets an up without a click, which lets it drop its pressed state.
    Send(from, [&](PointerHandler& h) { h.OnPointerUp(up); });
    PointerEvent down = MakeEvent(press, press.pressWindow, nullptr);
    // The captor's down is placed where the press began, using the world point stored then, not
    // one recomputed with the present view.
    down.worldPosition = press.pressWorld;
    down.worldDelta = {};
    Send(press.target, [&](PointerHandler& h) { h.OnPointerDown(down); });
    // The captor's first OnDrag then covers the whole way from the press, including the part spent
    // reaching the threshold.
    press.lastWorld = press.pressWorld;
}

// Both listener lists draw ids from one counter, so an id is never shared between them.
int InputRouter::AddBackKeyListener(std::function<void()> listener) {
    _backListeners.emplace_back(_nextListener, std::move(listener));
    return _nextListener++;
}

void InputRouter::RemoveBackKeyListener(int id) {
    std::erase_if(_backListeners, [id](const auto& l) { return l.first == id; });
}

int InputRouter::AddGameKeyListener(std::function<void(std::string_view)> listener) {
    _gameKeyListeners.emplace_back(_nextListener, std::move(listener));
    return _nextListener++;
}

void InputRouter::RemoveGameKeyListener(int id) {
    std::erase_if(_gameKeyListeners, [id](const auto& l) { return l.first == id; });
}

std::optional<Vector2> InputRouter::hoverWorldPosition() const {
    // The last hover point is kept during a press and is reported again once all are released.
    if (!_hoverWindow || !_presses.empty()) return std::nullopt;
    return _scene.viewport().WindowToWorld(*_hoverWindow);
}

void InputRouter::SetFocus(Component* receiver) {
    if (receiver && !dynamic_cast<TextInputReceiver*>(receiver)) receiver = nullptr;
    if (receiver == _focus) return;
    Component* old = _focus;
    // Switched before OnFocusLost, so a receiver that calls SetFocus(nullptr) from there does not
    // get a second notice.
    _focus = receiver;
    if (auto* r = dynamic_cast<TextInputReceiver*>(old)) r->OnFocusLost();
}

void InputRouter::Forget(const GameObject& object) {
    auto inside = [&](const GameObject* o) { return o && (o == &object || o->IsChildOf(object)); };
    for (HeldPress& p : _presses) {
        // The press itself stays in the list, so its release is still matched; it just has nowhere
        // to go unless a captor takes it over.
        if (inside(p.target)) p.target = nullptr;
        if (inside(p.captor)) p.captor = nullptr;
    }
    // Cleared without OnFocusLost, as the receiver is being destroyed.
    if (_focus && inside(&_focus->gameObject())) _focus = nullptr;
    _keyFocus.Forget(object);
}

}  // namespace Platform
