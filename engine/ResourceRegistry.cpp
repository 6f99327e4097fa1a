// Resource lookup by path.
#include "engine/ResourceRegistry.h"

#include "platform/Log.h"
#include "platform/Resources.h"

namespace Platform {

// Keeps atlases and texts in two maps keyed by path. Atlases come only from registration, while a
// text that was not registered is read from the resource folder.
void ResourceRegistry::RegisterAtlas(std::shared_ptr<const SpriteAtlas> atlas) {
    if (!atlas) return;
    std::string path = "Atlas/" + atlas->name();
    // The path was built first because this line moves the atlas pointer away.
    _atlases[std::move(path)] = std::move(atlas);
}

std::shared_ptr<const SpriteAtlas> ResourceRegistry::LoadAtlas(std::string_view path) const {
    const auto it = _atlases.find(path);
    if (it != _atlases.end()) return it->second;
    Log::Write("Sprite atlas not found: " + std::string(path));
    return nullptr;
}

// Unlike LoadAtlas, a missing atlas gives an empty sprite without a log line.
Sprite ResourceRegistry::LoadSprite(std::string_view atlasName, std::string_view spriteName) const {
    const auto it = _atlases.find("Atlas/" + std::string(atlasName));
    if (it == _atlases.end()) return {};
    return Sprite::Of(it->second, spriteName);
}

void ResourceRegistry::RegisterText(std::string path, std::string text) {
    _texts[std::move(path)] = std::move(text);
}

// A registered text hides a folder resource of the same path.
Result<std::string> ResourceRegistry::LoadText(std::string_view path) const {
    const auto it = _texts.find(path);
    if (it != _texts.end()) return it->second;
    return Resources::ReadText(path);
}

}  // namespace Platform
