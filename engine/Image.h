// An interface image filling its object's rect: a sprite (or a plain colour when none), tinted,
// optionally filled only in part (progress bars): fillAmount 0..1 of the width or height, from
// the left/bottom (fillOrigin 0) or the right/top (fillOrigin 1).
#pragma once

#include "engine/Graphic.h"
#include "engine/SpriteAtlas.h"

namespace Platform {

class Image final : public Graphic {
public:
    enum class Type { SIMPLE, FILLED };
    enum class FillMethod { HORIZONTAL, VERTICAL };

    const Sprite& sprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    Type type = Type::SIMPLE;
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    int fillOrigin = 0;
    float fillAmount() const { return _fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount) { _fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }
    /// Sets the object's size to the sprite's pixel size (reference units).
    void SetNativeSize();

    void Draw(DrawSink& sink) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    Sprite _sprite;
    float _fillAmount = 1.0f;
};

}  // namespace Platform
