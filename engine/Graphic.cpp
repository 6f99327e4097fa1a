// Interface graphics hit-test their rect through every parent's scale and rotation.
#include "engine/Graphic.h"

#include "engine/GameObject.h"

namespace Platform {

bool Graphic::Raycast(const Vector2& world) const {
    return raycastTarget && gameObject().RectContainsWorldPoint(world);
}

}  // namespace Platform
