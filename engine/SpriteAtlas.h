// A sprite atlas as the engine core sees it: a named texture and the rectangles of its sprites.
// The drawing backend makes the pixels (our own generated art) and registers the description in
// the ResourceRegistry under "Atlas/" + name; draw commands name the atlas and the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector2.h"

namespace Platform {

struct SpriteFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas texture, origin top-left
    Vector2 pivot{0.5f, 0.5f};                // 0..1 from the bottom-left
};

class SpriteAtlas final {
public:
    /// pixelsPerUnit: texture pixels per world unit for sprites drawn in the world (100).
    SpriteAtlas(std::string name, int textureWidth, int textureHeight, std::vector<SpriteFrame> frames,
                float pixelsPerUnit = 100.0f);

    const std::string& name() const { return _name; }
    int textureWidth() const { return _textureWidth; }
    int textureHeight() const { return _textureHeight; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    std::size_t spriteCount() const { return _frames.size(); }
    const SpriteFrame& frame(std::size_t index) const { return _frames.at(index); }
    /// Index of the sprite called name, or -1.
    int IndexOf(std::string_view name) const;

private:
    std::string _name;
    int _textureWidth, _textureHeight;
    std::vector<SpriteFrame> _frames;
    float _pixelsPerUnit;
};

/// A sprite: a cheap handle to one frame of a shared, immutable atlas. Empty when default-made.
class Sprite final {
public:
    Sprite() = default;
    Sprite(std::shared_ptr<const SpriteAtlas> atlas, int index);
    /// The named sprite of atlas, or an empty sprite.
    static Sprite Of(const std::shared_ptr<const SpriteAtlas>& atlas, std::string_view name);

    explicit operator bool() const { return _atlas != nullptr; }
    const SpriteAtlas* atlas() const { return _atlas.get(); }
    const SpriteFrame* frame() const {
        return _atlas ? &_atlas->frame(static_cast<std::size_t>(_index)) : nullptr;
    }
    /// The sprite's name, "" when empty.
    const std::string& name() const;
    /// Size in world units at the atlas's pixels per unit.
    Vector2 WorldSize() const;
    /// Size in texture pixels, which is also its natural size in reference units.
    Vector2 PixelSize() const;
    bool operator==(const Sprite& o) const { return _atlas == o._atlas && _index == o._index; }

private:
    std::shared_ptr<const SpriteAtlas> _atlas;
    int _index = -1;
};

}  // namespace Platform
