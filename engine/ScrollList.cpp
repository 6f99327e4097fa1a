// Item k of the pool always shows an index congruent to k modulo the pool size, so scrolling by
// one row reuses exactly one item and the others keep their content.
#include "engine/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace Platform {

// Turns a scroll offset into positions and contents for a small pool of row objects. Initiate
// measures one item and builds the pool; after that a drag, coasting, a glide or a caller changes
// the offset through SetScrollPosition, which clamps it and has Layout place the rows. A press
// leads to dragging, a release to coasting in Update, and the end of that to ComeToRest. _scroll
// is the distance from row 0's start edge to the view's start edge, and step() must stay above
// zero because offsets are divided by it.
void ScrollList::Initiate(std::vector<std::any> records, std::string_view templateName, float spacing) {
    Scene* s = scene();
    std::string name(templateName);
    Initiate(
        std::move(records),
        [s, name]() -> std::unique_ptr<GameObject> { return s ? s->templates().Build(name) : nullptr; },
        spacing);
}

// Set direction before the call: it decides here which side of the item becomes _itemLength, and
// so the row distance.
void ScrollList::Initiate(std::vector<std::any> records, ItemFactory factory, float spacing) {
    assert(scene() && "a scroll list must be in a scene");
    _glide.Kill();
    _dragging = _coasting = false;
    // _slots points at rows placed under Content, so both are dropped together before the next
    // layout.
    if (_content) scene()->Destroy(*_content);
    _content = &gameObject().CreateChild("Content");
    _slots.clear();
    _records = std::move(records);
    _spacing = std::max(0.0f, spacing);
    // One item is built ahead of the pool to be measured, then becomes pool item 0 instead of
    // being thrown away.
    std::unique_ptr<GameObject> first = factory ? factory() : nullptr;
    if (!first) {
        if (!_records.empty()) Log::Write("ScrollList: no item template for " + gameObject().name());
        // Without an item the list acts as an empty one; the length of 1 keeps step() above zero.
        _records.clear();
        _itemLength = 1.0f;
        return;
    }
    _itemSize = first->size();
    _itemPivot = first->pivot();
    _itemLength = std::max(1e-3f, direction == Direction::VERTICAL ? _itemSize.y : _itemSize.x);
    // A view of 300 with items of 50 and spacing 10 needs ceil(300 / 60) + 2 = 7 items, or 4 when
    // there are just 4 records.
    const std::size_t pool =
        std::min(_records.size(), static_cast<std::size_t>(std::ceil(viewLength() / step())) + 2);
    for (std::size_t k = 0; k < pool; ++k) {
        std::unique_ptr<GameObject> item = k == 0 ? std::move(first) : factory();
        if (!item) break;
        // Index -1 matches no record, so the first Layout is sure to fill the item.
        _slots.push_back({&scene()->Add(std::move(item), _content), -1});
    }
    _scroll = MinScroll();
    Layout();
}

float ScrollList::viewLength() const {
    const Vector2 size = gameObject().size();
    return direction == Direction::VERTICAL ? size.y : size.x;
}

float ScrollList::PositionOf(int index) const {
    // With a view of 300, items of 50 and a step of 60, index 2 gives 120, or 120 + 25 - 150 = -5
    // when centring.
    const float start = index * step();
    return centerOnStop ? start + _itemLength * 0.5f - viewLength() * 0.5f : start;
}

float ScrollList::MinScroll() const {
    return centerOnStop ? PositionOf(0) : 0.0f;
}

float ScrollList::MaxScroll() const {
    if (_records.empty()) return MinScroll();
    if (centerOnStop) return PositionOf(static_cast<int>(_records.size()) - 1);
    // No spacing follows the last item: ten items of 50 with spacing 10 take 590, so a view of 300
    // scrolls up to 290.
    const float content = _records.size() * step() - _spacing;
    return std::max(0.0f, content - viewLength());
}

void ScrollList::SetScrollPosition(float position) {
    _scroll = std::clamp(position, MinScroll(), MaxScroll());
    Layout();
}

int ScrollList::CenteredIndex() const {
    if (_records.empty()) return -1;
    // Undoes the centring in PositionOf: at offset 30 with the same sizes, (30 + 150 - 25) / 60 =
    // 2.58, which rounds to row 3.
    const float centre = _scroll + viewLength() * 0.5f - _itemLength * 0.5f;
    const int i = static_cast<int>(std::lround(centre / step()));
    return std::clamp(i, 0, static_cast<int>(_records.size()) - 1);
}

// Moves the row on every call, but sends the record only when the slot's index changes; Refresh
// relies on this by resetting the indices to -1.
void ScrollList::Place(Slot& slot, int index) {
    GameObject& o = *slot.object;
    const Vector2 lo = gameObject().RectMin(), size = gameObject().size();
    const float along = index * step() - _scroll;  // from the list's start edge to the item's
    Vector3 p;
    if (direction == Direction::VERTICAL) {
        const float top = lo.y + size.y - along;
        p = {lo.x + size.x * 0.5f + (_itemPivot.x - 0.5f) * _itemSize.x,
             top - _itemSize.y * (1.0f - _itemPivot.y), o.localPosition().z};
    } else {
        const float left = lo.x + along;
        p = {left + _itemPivot.x * _itemSize.x, lo.y + size.y * 0.5f + (_itemPivot.y - 0.5f) * _itemSize.y,
             o.localPosition().z};
    }
    o.SetLocalPosition(p);
    if (slot.index == index) return;
    // Stored before the callbacks run, so ItemAt(index) already finds this item from inside them.
    slot.index = index;
    o.SetActive(true);
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* item = dynamic_cast<ScrollListItem*>(&o.GetComponentAt(i)))
            item->UpdateScrollObject(_records[index], index);
    if (onReuse) onReuse(o, index);
}

void ScrollList::Layout() {
    if (_slots.empty()) return;
    const int n = static_cast<int>(_records.size());
    const int pool = static_cast<int>(_slots.size());
    // The window of indices must end within the records: with 10 records and 7 items, first stops
    // at 3. The negative offsets that centring allows give 0.
    const int first = std::clamp(static_cast<int>(std::floor(_scroll / step())), 0, std::max(0, n - pool));
    for (int i = first; i < first + pool; ++i) {
        Slot& slot = _slots[static_cast<std::size_t>(i % pool)];
        if (i < n) {
            Place(slot, i);
        } else if (slot.index != -1) {
            slot.index = -1;
            slot.object->SetActive(false);
        }
    }
}

void ScrollList::Refresh() {
    for (Slot& s : _slots) s.index = -1;
    Layout();
}

GameObject* ScrollList::ItemAt(int index) const {
    for (const Slot& s : _slots)
        if (s.index == index) return s.object;
    return nullptr;
}

void ScrollList::MoveToIndex(int index, float seconds) {
    if (_records.empty()) return;
    _glide.Kill();
    _coasting = false;
    // Near the end the target is held at MaxScroll, so the row asked for may stop short of the
    // view's start. Unlike ComeToRest, this glide does not raise onStop.
    const float target = std::clamp(PositionOf(std::clamp(index, 0, static_cast<int>(_records.size()) - 1)),
                                    MinScroll(), MaxScroll());
    if (seconds <= 0.0f || !scene()) {
        SetScrollPosition(target);
        return;
    }
    auto& t = scene()->tweens().Value(_scroll, target, seconds, [this](float v) { SetScrollPosition(v); });
    t.SetTarget(this);
    _glide = TweenHandle(t);
}

bool ScrollList::Raycast(const Vector2& world) const {
    return gameObject().RectContainsWorldPoint(world);
}

// Measured in the list's own space, not a row's, so moving the rows does not change the reading of
// a resting pointer.
float ScrollList::AlongList(const Vector2& world) const {
    const Vector3 local = gameObject().InverseTransformPoint(Vector3(world));
    // Scrolling forward means the content moves up (vertical) or left (horizontal).
    return direction == Direction::VERTICAL ? local.y : -local.x;
}

void ScrollList::OnPointerDown(const PointerEvent& event) {
    _glide.Kill();
    _coasting = false;
    _dragging = true;
    _velocity = 0.0f;
    _lastAlong = AlongList(event.worldPosition);
    _lastEvent = event;
}

void ScrollList::OnDrag(const PointerEvent& event) {
    if (!_dragging) return;
    const float along = AlongList(event.worldPosition);
    const float delta = along - _lastAlong;
    _lastAlong = along;
    _lastEvent = event;
    const float dt = scene() ? scene()->deltaTime() : 0.0f;
    // A move of 6 units in 0.02 s is 300 per second: from rest the velocity becomes 150, and 225
    // after a second such move.
    if (dt > 0.0f) _velocity = 0.5f * _velocity + 0.5f * (delta / dt);  // smoothed, units per second
    SetScrollPosition(_scroll + delta);
}

void ScrollList::OnPointerUp(const PointerEvent& event) {
    if (!_dragging) return;
    _dragging = false;
    _lastEvent = event;
    // Set even without any speed, so a plain press also reaches ComeToRest, on the next Update.
    _coasting = true;
}

void ScrollList::ComeToRest() {
    _coasting = false;
    // For an empty list the index is -1, and the clamp brings its position back to MinScroll.
    const float centred = std::clamp(PositionOf(CenteredIndex()), MinScroll(), MaxScroll());
    if (!centerOnStop || !scene() || std::fabs(centred - _scroll) < 1e-3f) {
        SetScrollPosition(centerOnStop ? centred : _scroll);
        onStop.Invoke(_lastEvent);
        return;
    }
    auto& t =
        scene()->tweens().Value(_scroll, centred, centerSeconds, [this](float v) { SetScrollPosition(v); });
    t.SetTarget(this).OnComplete([this] { onStop.Invoke(_lastEvent); });
    _glide = TweenHandle(t);
}

void ScrollList::Update() {
    if (_coasting) {
        const float dt = scene()->deltaTime();
        const float before = _scroll;
        SetScrollPosition(_scroll + _velocity * dt);
        // The power of dt makes the slowing independent of the frame rate: two frames of 0.01 s
        // leave the same share as one of 0.02 s.
        _velocity *= std::pow(decelerationRate, dt);
        // An offset left unchanged by the clamp means an end was reached; a frame of zero length
        // must not count as that.
        const bool atEdge = _scroll == before && dt > 0.0f;
        if (std::fabs(_velocity) < _itemLength * 0.05f || atEdge) ComeToRest();
    }
    const float mid = viewLength() * 0.5f;
    const int centredIndex = CenteredIndex();
    for (const Slot& s : _slots) {
        if (s.index < 0) continue;
        const float offset = s.index * step() - _scroll + _itemLength * 0.5f - mid;
        GameObject& o = *s.object;
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            if (auto* item = dynamic_cast<ScrollListItem*>(&o.GetComponentAt(i)))
                item->OnViewportPosition(offset, s.index == centredIndex);
    }
}

}  // namespace Platform
