// Letterbox layout and the conversions between world, reference and window points.
#include "engine/Viewport.h"

#include <algorithm>

namespace Platform {

// Fits the 9:16 game area into the window and converts points through the resulting rectangle.
// Layout must run after each size change, since the conversions read its stored results; camera
// changes need no new layout. Sizes below 1 keep the previous layout, so the view never shrinks to
// zero and the divisions by it stay finite.
void Viewport::SetWindowSize(int widthPixels, int heightPixels) {
    if (widthPixels < 1 || heightPixels < 1) return;
    _windowWidth = widthPixels;
    _windowHeight = heightPixels;
    Layout();
}

void Viewport::Layout() {
    const float w = static_cast<float>(_windowWidth), h = static_cast<float>(_windowHeight);
    // The smaller ratio makes both sides fit: a 1000 x 960 window gives 0.5, a 540 x 960 view and
    // 230 pixel bars left and right.
    const float scale = std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
    _viewWidth = REFERENCE_WIDTH * scale;
    _viewHeight = REFERENCE_HEIGHT * scale;
    _viewX = (w - _viewWidth) * 0.5f;
    _viewY = (h - _viewHeight) * 0.5f;
}

bool Viewport::ViewContains(const Vector2& p) const {
    return p.x >= _viewX && p.x < _viewX + _viewWidth && p.y >= _viewY && p.y < _viewY + _viewHeight;
}

Vector2 Viewport::WorldToWindow(const Vector2& world) const {
    // World y points up and window y down, hence the minus.
    const float ppu = PixelsPerUnit();
    return {_viewX + _viewWidth * 0.5f + (world.x - _camera.x) * ppu,
            _viewY + _viewHeight * 0.5f - (world.y - _camera.y) * ppu};
}

Vector2 Viewport::WindowToWorld(const Vector2& window) const {
    const float ppu = PixelsPerUnit();
    return {_camera.x + (window.x - _viewX - _viewWidth * 0.5f) / ppu,
            _camera.y - (window.y - _viewY - _viewHeight * 0.5f) / ppu};
}

Vector2 Viewport::ReferenceToWindow(const Vector2& reference) const {
    const float k = PixelsPerReference();
    return {_viewX + reference.x * k, _viewY + reference.y * k};
}

Vector2 Viewport::WindowToReference(const Vector2& window) const {
    const float k = PixelsPerReference();
    return {(window.x - _viewX) / k, (window.y - _viewY) / k};
}

}  // namespace Platform
