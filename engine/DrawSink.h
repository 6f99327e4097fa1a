// What a drawable component writes its commands into while the draw list is built: the view,
// the opacity and sorting inherited from canvases and opacity groups, and helpers that turn a
// local rectangle under a world matrix into a window-pixel command.
#pragma once

#include <string_view>

#include "engine/DrawList.h"
#include "engine/Matrix2D.h"
#include "engine/SpriteAtlas.h"
#include "engine/Viewport.h"

namespace Platform {

class DrawSink final {
public:
    DrawSink(DrawList& list, const Viewport& view) : _list(list), _view(view) {}

    const Viewport& view() const { return _view; }
    /// Product of the enclosing opacity groups' alphas.
    float groupAlpha() const { return _groupAlpha; }
    /// Sorting of the enclosing canvas, for interface graphics.
    const SortKey& canvasKey() const { return _canvasKey; }

    /// A quad covering the local rectangle [min, min + size] of an object with matrix m.
    /// uv picks part of the sprite (fill clipping); an empty sprite draws a plain colour.
    DrawCommand& Quad(const Matrix2D& m, Vector2 min, Vector2 size, const Sprite& sprite, const Color& color,
                      const SortKey& key, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    /// A text box covering the local rectangle; fontSize in local units.
    DrawCommand& Text(const Matrix2D& m, Vector2 min, Vector2 size, std::string_view text, float fontSize,
                      const Color& color, const SortKey& key);

private:
    friend class DrawListWalker;
    DrawCommand& Place(const Matrix2D& m, Vector2 min, Vector2 size, const SortKey& key);

    DrawList& _list;
    const Viewport& _view;
    float _groupAlpha = 1.0f;
    bool _clip = false;
    float _clipX = 0.0f, _clipY = 0.0f, _clipW = 0.0f, _clipH = 0.0f;
    SortKey _canvasKey;
    std::uint32_t _sequence = 0;
};

/// Mixin for components that draw: the builder calls Draw for every live one in scene order.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Draw(DrawSink& sink) const = 0;
};

}  // namespace Platform
