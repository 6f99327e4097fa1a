// Mixin for components that take pointer presses: interface graphics with raycastTarget on and
// input areas on world objects. The input router asks each live one whether a world point hits
// it and picks the topmost by drawing order.
#pragma once

#include "engine/DrawList.h"
#include "engine/Vector2.h"

namespace Platform {

class RaycastTarget {
public:
    virtual ~RaycastTarget() = default;
    /// Whether the world point lies on this target (false when it takes no input now).
    virtual bool Raycast(const Vector2& world) const = 0;
    /// Own sorting, or null to sort with the enclosing canvas.
    virtual const SortKey* OwnSortKey() const { return nullptr; }
};

}  // namespace Platform
