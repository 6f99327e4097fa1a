// A recycling scroll list, vertical (index 0 at the top) or horizontal (index 0 at the left),
// over the rect of its object (add a RectMask beside it to clip the rows). It keeps only enough
// item objects to fill the view plus two, built from an item template, and hands them out again
// as the list scrolls; each time an item shows a different index its ScrollListItem components
// get UpdateScrollObject(record, index) and onReuse runs. Dragging scrolls (also when the press
// began on a row's button), a release keeps some speed, and when it comes to rest the list
// centres the nearest item (centerOnStop, for pagers) and raises onStop.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerHandler.h"
#include "engine/RaycastTarget.h"
#include "engine/TweenManager.h"

namespace Platform {

/// Mixin for scripts on a list item.
class ScrollListItem {
public:
    virtual ~ScrollListItem() = default;
    /// The item now shows record number index (records as given to Initiate).
    virtual void UpdateScrollObject(const std::any& record, int index) = 0;
    /// Every frame while shown: offset of the item's centre from the view's centre along the
    /// list (local units, positive right/down the list) and whether it is the centred item.
    virtual void OnViewportPosition(float offset, bool centred) { (void)offset, (void)centred; }
};

class ScrollList final : public Component, public PointerHandler, public DragCapture, public RaycastTarget {
public:
    enum class Direction { VERTICAL, HORIZONTAL };
    using ItemFactory = std::function<std::unique_ptr<GameObject>()>;

    Direction direction = Direction::VERTICAL;
    bool centerOnStop = false;
    /// Share of the release speed left after one second of coasting.
    float decelerationRate = 0.135f;
    /// Seconds the centring glide takes.
    float centerSeconds = 0.2f;
    Event<const PointerEvent&> onStop;
    std::function<void(GameObject& item, int index)> onReuse;

    /// Starts over with these records; items come from factory; spacing in local units between
    /// items. The item size along the list is the built item's rect size.
    void Initiate(std::vector<std::any> records, ItemFactory factory, float spacing);
    /// The same with the scene's template of that name.
    void Initiate(std::vector<std::any> records, std::string_view templateName, float spacing);
    template <typename T>
    void Initiate(const std::vector<T>& records, ItemFactory factory, float spacing) {
        Initiate(std::vector<std::any>(records.begin(), records.end()), std::move(factory), spacing);
    }

    std::size_t count() const { return _records.size(); }
    const std::any& RecordAt(std::size_t index) const { return _records.at(index); }
    /// Glides so that index is centred (centerOnStop) or first in view, over seconds (0: at once).
    void MoveToIndex(int index, float seconds);
    /// The item whose centre is nearest the view's centre; -1 when empty.
    int CenteredIndex() const;
    float scrollPosition() const { return _scroll; }
    /// Clamped to the list's range; lays the items out at once.
    void SetScrollPosition(float position);
    bool isMoving() const { return _dragging || _coasting || static_cast<bool>(_glide); }
    /// Sends every shown item its record again (after the records changed in place).
    void Refresh();
    /// The item object showing index, or null when it is not shown.
    GameObject* ItemAt(int index) const;
    std::size_t pooledItemCount() const { return _slots.size(); }

    bool Raycast(const Vector2& world) const override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

protected:
    void Update() override;

private:
    struct Slot {
        GameObject* object;
        int index;
    };
    float viewLength() const;
    float step() const { return _itemLength + _spacing; }
    float PositionOf(int index) const;
    float MinScroll() const;
    float MaxScroll() const;
    float AlongList(const Vector2& world) const;
    void Layout();
    void Place(Slot& slot, int index);
    void ComeToRest();

    std::vector<std::any> _records;
    std::vector<Slot> _slots;
    GameObject* _content = nullptr;
    float _spacing = 0.0f;
    float _itemLength = 0.0f;
    Vector2 _itemSize;
    Vector2 _itemPivot{0.5f, 0.5f};
    float _scroll = 0.0f;
    bool _dragging = false;
    bool _coasting = false;
    float _velocity = 0.0f;
    float _lastAlong = 0.0f;
    PointerEvent _lastEvent;
    TweenHandle _glide;
};

}  // namespace Platform
