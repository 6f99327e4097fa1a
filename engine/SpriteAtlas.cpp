// Atlas descriptions and sprite handles.
#include "engine/SpriteAtlas.h"

namespace Platform {

// Holds the frame table of one texture and hands out Sprite handles that share ownership of it. A
// handle is checked once, when built, and the size methods then rely on its index. A pixelsPerUnit
// that is not above zero becomes 100, as WorldSize divides by it.
SpriteAtlas::SpriteAtlas(std::string name, int textureWidth, int textureHeight,
                         std::vector<SpriteFrame> frames, float pixelsPerUnit)
    : _name(std::move(name)),
      _textureWidth(textureWidth),
      _textureHeight(textureHeight),
      _frames(std::move(frames)),
      _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

// Searches in order, so the first of two equal names wins.
int SpriteAtlas::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < _frames.size(); ++i)
        if (_frames[i].name == name) return static_cast<int>(i);
    return -1;
}

Sprite::Sprite(std::shared_ptr<const SpriteAtlas> atlas, int index) {
    // A bad index leaves the sprite empty, which is how Of turns the -1 of an unknown name into an
    // empty sprite.
    if (atlas && index >= 0 && static_cast<std::size_t>(index) < atlas->spriteCount()) {
        _atlas = std::move(atlas);
        _index = index;
    }
}

Sprite Sprite::Of(const std::shared_ptr<const SpriteAtlas>& atlas, std::string_view name) {
    if (!atlas) return {};
    return Sprite(atlas, atlas->IndexOf(name));
}

const std::string& Sprite::name() const {
    static const std::string empty;
    return _atlas ? frame()->name : empty;
}

Vector2 Sprite::WorldSize() const {
    if (!_atlas) return {};
    const SpriteFrame& f = *frame();
    return {f.width / _atlas->pixelsPerUnit(), f.height / _atlas->pixelsPerUnit()};
}

Vector2 Sprite::PixelSize() const {
    if (!_atlas) return {};
    return {static_cast<float>(frame()->width), static_cast<float>(frame()->height)};
}

}  // namespace Platform
