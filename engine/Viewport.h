// The view: an orthographic main camera over the world and the mapping of the game's 9:16 area
// onto the window, letterboxed (bars on the long side). Three spaces meet here:
//   world      units of the board and pieces, y up; the camera shows 2 * orthographicSize (20)
//              units of height around its position;
//   reference  the interface canvas, 1080 x 1920 units over the same 9:16 area; as points
//              (scripts, automation) the origin is the top-left corner, y down;
//   window     drawable pixels of the window, origin top-left, y down.
// An interface canvas is a world object scaled by CanvasScale() and centred on the camera, so
// reference units nest inside world space and everything shares one drawing order.
#pragma once

#include "engine/Vector2.h"

namespace Platform {

class Viewport final {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    /// Drawable size in pixels (540 x 960 by default); ignores sizes below 1.
    void SetWindowSize(int widthPixels, int heightPixels);
    int windowWidth() const { return _windowWidth; }
    int windowHeight() const { return _windowHeight; }

    /// The letterboxed 9:16 game area in window pixels.
    float viewX() const { return _viewX; }
    float viewY() const { return _viewY; }
    float viewWidth() const { return _viewWidth; }
    float viewHeight() const { return _viewHeight; }
    /// Whether a window point lies in the game area (not on a bar).
    bool ViewContains(const Vector2& window) const;

    const Vector2& cameraPosition() const { return _camera; }
    void SetCameraPosition(const Vector2& world) { _camera = world; }
    /// Half the visible world height in units (10).
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight) {
        if (halfHeight > 0.0f) _orthographicSize = halfHeight;
    }
    float worldWidth() const { return 2.0f * _orthographicSize * REFERENCE_WIDTH / REFERENCE_HEIGHT; }

    /// Window pixels per world unit.
    float PixelsPerUnit() const { return _viewHeight / (2.0f * _orthographicSize); }
    /// World units per reference unit: the scale of an interface canvas.
    float CanvasScale() const { return 2.0f * _orthographicSize / REFERENCE_HEIGHT; }
    /// Window pixels per reference unit.
    float PixelsPerReference() const { return _viewHeight / REFERENCE_HEIGHT; }

    Vector2 WorldToWindow(const Vector2& world) const;
    Vector2 WindowToWorld(const Vector2& window) const;
    Vector2 ReferenceToWindow(const Vector2& reference) const;
    Vector2 WindowToReference(const Vector2& window) const;
    Vector2 ReferenceToWorld(const Vector2& reference) const {
        return WindowToWorld(ReferenceToWindow(reference));
    }
    Vector2 WorldToReference(const Vector2& world) const { return WindowToReference(WorldToWindow(world)); }

private:
    void Layout();

    int _windowWidth = 540;
    int _windowHeight = 960;
    float _viewX = 0.0f, _viewY = 0.0f, _viewWidth = 540.0f, _viewHeight = 960.0f;
    Vector2 _camera;
    float _orthographicSize = 10.0f;
};

}  // namespace Platform
