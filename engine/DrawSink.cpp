// World rectangles to window pixels. A non-uniform scale under a rotated parent would shear the
// quad; the command keeps the rotated rectangle of the object's own axes, which is what our
// scenes use.
#include "engine/DrawSink.h"

#include <cmath>

namespace Platform {

DrawCommand& DrawSink::Place(const Matrix2D& m, Vector2 min, Vector2 size, const SortKey& key) {
    DrawCommand& c = _list.commands.emplace_back();
    const Vector2 centreLocal = min + size * 0.5f;
    c.center = _view.WorldToWindow(m.Apply(centreLocal));
    const Vector2 scale = m.Scale();
    const float ppu = _view.PixelsPerUnit();
    c.size = {std::fabs(size.x * scale.x) * ppu, std::fabs(size.y * scale.y) * ppu};
    c.flipX = size.x * scale.x < 0.0f;
    c.flipY = size.y * scale.y < 0.0f;
    // The world turns counter-clockwise with y up; the window's y points down.
    c.angle = -m.RotationDegrees();
    c.key = key;
    c.sequence = _sequence++;
    c.clip = _clip;
    c.clipX = _clipX, c.clipY = _clipY, c.clipWidth = _clipW, c.clipHeight = _clipH;
    return c;
}

DrawCommand& DrawSink::Quad(const Matrix2D& m, Vector2 min, Vector2 size, const Sprite& sprite,
                            const Color& color, const SortKey& key, float u0, float v0, float u1, float v1) {
    DrawCommand& c = Place(m, min, size, key);
    c.kind = DrawCommand::Kind::SPRITE;
    c.atlas = sprite.atlas();
    c.frame = sprite.frame();
    c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
    c.color = color.WithAlpha(color.a * _groupAlpha);
    return c;
}

DrawCommand& DrawSink::Text(const Matrix2D& m, Vector2 min, Vector2 size, std::string_view text,
                            float fontSize, const Color& color, const SortKey& key) {
    DrawCommand& c = Place(m, min, size, key);
    c.kind = DrawCommand::Kind::TEXT;
    c.text = text;
    c.fontPixels = std::fabs(fontSize * m.Scale().y) * _view.PixelsPerUnit();
    c.color = color.WithAlpha(color.a * _groupAlpha);
    return c;
}

}  // namespace Platform
