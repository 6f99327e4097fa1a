// Where the game runs, chosen once at start: inside the host application (hosted), on a
// developer's desktop with a made-up user and a device login (desktop development), or anywhere
// else with no host at all (unhosted).
#pragma once

#include <optional>
#include <string_view>

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

enum class ZolvoRunMode { HOSTED, DESKTOP_DEVELOPMENT, UNHOSTED };

/// "hosted", "desktop" or "unhosted"; nothing for any other text.
inline std::optional<ZolvoRunMode> ParseRunMode(std::string_view text) {
    if (text == "hosted") return ZolvoRunMode::HOSTED;
    if (text == "desktop") return ZolvoRunMode::DESKTOP_DEVELOPMENT;
    if (text == "unhosted") return ZolvoRunMode::UNHOSTED;
    return std::nullopt;
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
