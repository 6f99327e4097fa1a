// A sprite in the world: drawn centred on the sprite's pivot at the object's transform, at its
// natural world size (texture pixels / pixels per unit) unless a size is set.
#pragma once

#include "engine/DrawSink.h"
#include "engine/Renderer.h"
#include "engine/SpriteAtlas.h"

namespace Platform {

class SpriteRenderer final : public Renderer, public Drawable {
public:
    const Sprite& sprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    /// World size; (0, 0) means the sprite's natural size.
    const Vector2& size() const { return _size; }
    void SetSize(const Vector2& size) { _size = size; }
    bool flipX = false;
    bool flipY = false;

    /// The drawn size in local units.
    Vector2 DrawSize() const;
    void Draw(DrawSink& sink) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    Sprite _sprite;
    Vector2 _size;
};

}  // namespace Platform
