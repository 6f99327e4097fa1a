// A failed load is logged and kept as an empty entry, which the next request replaces by trying again; the
// whole-atlas sprite list keeps the caller's array when the atlas is missing.
#include "engine/UIResourceLoadManager.h"

#include "platform/Log.h"

namespace Platform {

void UIResourceLoadManager::SetAtlasLoader(AtlasLoader loader) {
    _loader = std::move(loader);
}

std::shared_ptr<const SpriteAtlas> UIResourceLoadManager::LoadResourceOfType(const std::string& resPath) {
    return _loader ? _loader(resPath) : nullptr;
}

std::shared_ptr<const SpriteAtlas> UIResourceLoadManager::GetSpriteAtlas(const std::string& atlasName) {
    auto it = mUISpriteAtlasDic.find(atlasName);
    if (it != mUISpriteAtlasDic.end() && it->second) return it->second;
    auto atlas = LoadResourceOfType("Atlas/" + atlasName);
    if (!atlas) Log::Write("Sprite atlas not loaded: " + atlasName);
    mUISpriteAtlasDic[atlasName] = atlas;
    return atlas;
}

Sprite UIResourceLoadManager::LoadSprite(const std::string& atlasName, std::string_view spriteName) {
    return Sprite::Of(GetSpriteAtlas(atlasName), spriteName);
}

std::vector<Sprite> UIResourceLoadManager::LoadSprites(const std::string& atlasName,
                                                       std::vector<Sprite> spriteArray) {
    const auto atlas = GetSpriteAtlas(atlasName);
    if (!atlas) return spriteArray;
    const std::size_t count = atlas->spriteCount();
    if (spriteArray.size() < count) spriteArray = std::vector<Sprite>(count);
    for (std::size_t i = 0; i < count; ++i) spriteArray[i] = Sprite(atlas, static_cast<int>(i));
    return spriteArray;
}

}  // namespace Platform
