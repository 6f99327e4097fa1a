// Drags an interface image with the pointer, kept on the screen: the image keeps the offset
// between its centre and the pointer at the press. Scenes attach it where they want a movable
// image; the game itself attaches it nowhere.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandler.h"
#include "engine/Vector2.h"

class DragManager final : public Platform::Component, public Platform::PointerHandler {
public:
    void OnPointerDown(const Platform::PointerEvent& event) override;
    void OnDrag(const Platform::PointerEvent& event) override;

private:
    /// Window pixels from the pointer to the image's centre.
    Platform::Vector2 _offset;
};
