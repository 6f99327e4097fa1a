// Clips everything beneath its object to the object's rect (as an upright rectangle on screen),
// for drawing and for presses: a scroll list's rows outside the viewport neither show nor take
// input. Nested masks intersect.
#pragma once

#include "engine/Component.h"

namespace Platform {

class RectMask final : public Component {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectMask>(); }
};

}  // namespace Platform
