// A process-wide table: layer names are part of the game's art data, the same in every scene.
#include "engine/SortingLayers.h"

namespace Platform {

namespace {
std::vector<std::string>& Table() {
    static std::vector<std::string> names{"Default", "Block", "UIWindow", "UIWindow2"};
    return names;
}
}  // namespace

int SortingLayers::IndexOf(std::string_view name) {
    auto& names = Table();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size()) - 1;
}

const std::string& SortingLayers::NameOf(int index) {
    auto& names = Table();
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index] : names[0];
}

std::vector<std::string> SortingLayers::Names() {
    return Table();
}

}  // namespace Platform
