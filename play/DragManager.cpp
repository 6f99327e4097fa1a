// Works in window pixels: the pointer is clamped to the window before the press offset is added, so the image
// cannot be dragged off the screen.
#include "play/DragManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

void DragManager::OnPointerDown(const Platform::PointerEvent& event) {
    const Platform::Vector2 at = scene()->viewport().WorldToWindow(gameObject().position().xy());
    _offset = {at.x - event.windowPosition.x, at.y - event.windowPosition.y};
}

void DragManager::OnDrag(const Platform::PointerEvent& event) {
    const auto& viewport = scene()->viewport();
    const Platform::Vector2 pointer{
        std::clamp(event.windowPosition.x, 0.0f, static_cast<float>(viewport.windowWidth())),
        std::clamp(event.windowPosition.y, 0.0f, static_cast<float>(viewport.windowHeight()))};
    const Platform::Vector2 world = viewport.WindowToWorld({pointer.x + _offset.x, pointer.y + _offset.y});
    gameObject().SetPosition({world.x, world.y, gameObject().position().z});
}
