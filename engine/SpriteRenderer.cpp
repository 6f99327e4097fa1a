// Sprite quads.
#include "engine/SpriteRenderer.h"

#include "engine/GameObject.h"

namespace Platform {

// Draws one quad per sprite, sized by DrawSize and shifted so that the pivot lies on the object's
// origin.
Vector2 SpriteRenderer::DrawSize() const {
    // One side alone being zero still counts as a set size.
    if (_size.x != 0.0f || _size.y != 0.0f) return _size;
    return _sprite ? _sprite.WorldSize() : Vector2{1.0f, 1.0f};
}

void SpriteRenderer::Draw(DrawSink& sink) const {
    if (!_sprite || color().a <= 0.0f) return;
    const Vector2 size = DrawSize();
    const Vector2 pivot = _sprite.frame()->pivot;
    // A pivot of (0.5, 0.5) and a size of 2 by 1 give a corner at (-1, -0.5).
    const Vector2 min{-pivot.x * size.x, -pivot.y * size.y};
    DrawCommand& c = sink.Quad(gameObject().LocalToWorld(), min, size, _sprite, color(), sortKey());
    // Toggles the flip already in the command, so two flips cancel out.
    c.flipX = c.flipX != flipX;
    c.flipY = c.flipY != flipY;
}

std::unique_ptr<Component> SpriteRenderer::Clone() const {
    auto c = std::make_unique<SpriteRenderer>();
    CopyRendererTo(*c);
    c->_sprite = _sprite;
    c->_size = _size;
    c->flipX = flipX;
    c->flipY = flipY;
    return c;
}

}  // namespace Platform
