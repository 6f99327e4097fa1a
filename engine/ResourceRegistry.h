// The game's loaded resources by path: sprite atlases under "Atlas/" + name (the drawing backend
// registers the ones it generates at start-up) and text resources (the default archive, the
// language tables, the month list), read from the resource folder through Platform::Resources
// unless a text was registered here (generated data, tests). Templates live in the scene's
// TemplateRegistry.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/SpriteAtlas.h"
#include "platform/Result.h"

namespace Platform {

class ResourceRegistry final {
public:
    /// Makes the atlas loadable as "Atlas/" + its name; replaces one of the same name (sprites
    /// already handed out keep the old atlas alive and unchanged).
    void RegisterAtlas(std::shared_ptr<const SpriteAtlas> atlas);
    /// The atlas at a path such as "Atlas/block"; null with one log line when there is none.
    std::shared_ptr<const SpriteAtlas> LoadAtlas(std::string_view path) const;
    /// The named sprite of atlas "Atlas/" + atlasName; empty when either is missing.
    Sprite LoadSprite(std::string_view atlasName, std::string_view spriteName) const;

    void RegisterText(std::string path, std::string text);
    /// A text resource ("archive", "Localization/en"): registered first, else from the folder.
    Result<std::string> LoadText(std::string_view path) const;

private:
    std::map<std::string, std::shared_ptr<const SpriteAtlas>, std::less<>> _atlases;
    std::map<std::string, std::string, std::less<>> _texts;
};

}  // namespace Platform
