// A pick-up area for a world object (a tray piece, a board slot): a rectangle in local units,
// centred at offset, that takes pointer presses. It sorts like the sprite on the same object when
// there is one, else by its own layer and order.
#pragma once

#include "engine/Component.h"
#include "engine/RaycastTarget.h"
#include "engine/SortingLayers.h"
#include "engine/Vector2.h"

namespace Platform {

class InputArea final : public Component, public RaycastTarget {
public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset;
    SortKey key;

    bool Raycast(const Vector2& world) const override;
    const SortKey* OwnSortKey() const override;
    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<InputArea>();
        c->size = size;
        c->offset = offset;
        c->key = key;
        return c;
    }

private:
    mutable SortKey _resolved;
};

}  // namespace Platform
