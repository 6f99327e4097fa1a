// Screen canvases are re-fitted when enabled and after every frame's scripts, so a window shown
// this frame and a camera moved this frame both land where the draw list expects them.
#include "engine/Canvas.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Platform {

void Canvas::SetRenderMode(RenderMode mode) {
    _mode = mode;
    FitToView();
}

void Canvas::FitToView() {
    if (_mode == RenderMode::WORLD || !scene()) return;
    GameObject& o = gameObject();
    const Viewport& view = scene()->viewport();
    const float k = view.CanvasScale();
    o.SetSize({Viewport::REFERENCE_WIDTH, Viewport::REFERENCE_HEIGHT});
    o.SetPivot({0.5f, 0.5f});
    o.SetRotation(0.0f);
    o.SetPosition(Vector3(view.cameraPosition().x, view.cameraPosition().y, o.position().z));
    const Vector3 parentScale = o.parent() ? o.parent()->lossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    o.SetLocalScale({div(k, parentScale.x), div(k, parentScale.y), 1.0f});
}

std::unique_ptr<Component> Canvas::Clone() const {
    auto c = std::make_unique<Canvas>();
    c->_mode = _mode;
    c->_layer = _layer;
    c->_order = _order;
    c->overrideSorting = overrideSorting;
    return c;
}

}  // namespace Platform
