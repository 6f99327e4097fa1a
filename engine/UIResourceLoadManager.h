// The sprite atlas cache: atlases are loaded by name from "Atlas/" + name through the loader the
// application installs, kept for the run, and a failed load is remembered as an empty entry
// that the next request tries again. The pieces and the board draw from the atlas "block".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/SpriteAtlas.h"

namespace Platform {

class UIResourceLoadManager final : public Component, public SceneSingleton<UIResourceLoadManager> {
public:
    static constexpr std::string_view HOLDER_NAME = "UIResourceLoadManager";
    using AtlasLoader = std::function<std::shared_ptr<const SpriteAtlas>(const std::string& path)>;

    /// What loads an atlas resource ("Atlas/block"); null answers every load with nothing.
    static void SetAtlasLoader(AtlasLoader loader);

    /// Atlas name to the loaded atlas; an entry may be empty after a failed load.
    std::map<std::string, std::shared_ptr<const SpriteAtlas>> mUISpriteAtlasDic;

    std::shared_ptr<const SpriteAtlas> GetSpriteAtlas(const std::string& atlasName);
    /// The named sprite, or an empty sprite when the atlas or the sprite is missing.
    Sprite LoadSprite(const std::string& atlasName, std::string_view spriteName);
    /// Every sprite of the atlas in atlas order. A missing atlas gives spriteArray back as it is;
    /// an array shorter than the atlas is replaced by one of exactly its size; a longer one keeps
    /// its size and its tail.
    std::vector<Sprite> LoadSprites(const std::string& atlasName, std::vector<Sprite> spriteArray);
    /// An atlas resource by its full path ("Atlas/block"), uncached.
    std::shared_ptr<const SpriteAtlas> LoadResourceOfType(const std::string& resPath);

private:
    static inline AtlasLoader _loader;
};

}  // namespace Platform
