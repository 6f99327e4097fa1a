// Base of interface graphics (image, text): a colour, whether presses stop on it, and the
// object's rect (size and pivot) as its area. Sorted by the enclosing canvas, in hierarchy order.
#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/DrawSink.h"
#include "engine/RaycastTarget.h"

namespace Platform {

class Graphic : public Component, public Drawable, public RaycastTarget {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    /// Presses on the rect stop here (and go to the nearest press handler above).
    bool raycastTarget = true;

    bool Raycast(const Vector2& world) const override;

protected:
    Graphic() = default;
    void CopyGraphicTo(Graphic& to) const {
        to._color = _color;
        to.raycastTarget = raycastTarget;
    }

private:
    Color _color;
};

}  // namespace Platform
