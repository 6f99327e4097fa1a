// Image quads; a filled image shrinks its quad and the shown part of the sprite together.
#include "engine/Image.h"

#include "engine/GameObject.h"

namespace Platform {

void Image::SetNativeSize() {
    if (_sprite) gameObject().SetSize(_sprite.PixelSize());
}

void Image::Draw(DrawSink& sink) const {
    if (color().a <= 0.0f) return;
    const GameObject& o = gameObject();
    Vector2 min = o.RectMin();
    Vector2 size = o.size();
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (type == Type::FILLED) {
        if (_fillAmount <= 0.0f) return;
        const float f = _fillAmount;
        if (fillMethod == FillMethod::HORIZONTAL) {
            if (fillOrigin == 0) {
                u1 = f;
            } else {
                min.x += size.x * (1.0f - f);
                u0 = 1.0f - f;
            }
            size.x *= f;
        } else {
            // v runs down the texture while local y runs up.
            if (fillOrigin == 0) {
                v0 = 1.0f - f;
            } else {
                min.y += size.y * (1.0f - f);
                v1 = f;
            }
            size.y *= f;
        }
    }
    sink.Quad(o.LocalToWorld(), min, size, _sprite, color(), sink.canvasKey(), u0, v0, u1, v1);
}

std::unique_ptr<Component> Image::Clone() const {
    auto c = std::make_unique<Image>();
    CopyGraphicTo(*c);
    c->_sprite = _sprite;
    c->type = type;
    c->fillMethod = fillMethod;
    c->fillOrigin = fillOrigin;
    c->_fillAmount = _fillAmount;
    return c;
}

}  // namespace Platform
