// A stand-in for the generated atlases: frames for the trophy cups, the empty place, the star
// and the window faces, without pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/SpriteAtlas.h"

namespace Testing {

inline std::shared_ptr<const Platform::SpriteAtlas> TrophyAtlas(const std::string& path) {
    std::vector<Platform::SpriteFrame> frames;
    for (int tier = 1; tier <= 10; ++tier)
        frames.push_back({"Trophy_" + std::to_string(tier), 0, 0, 220, 220});
    frames.push_back({"TrophyShadow", 0, 0, 220, 220});
    for (const char* n : {"star", "white", "panel", "item", "button", "arrow_left", "arrow_right"})
        frames.push_back({n, 0, 0, 96, 96});
    return std::make_shared<const Platform::SpriteAtlas>(path.substr(6), 1000, 1000, std::move(frames));
}

}  // namespace Testing
