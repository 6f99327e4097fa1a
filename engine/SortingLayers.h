// The named sorting layers, drawn in this order: "Default", "Block", "UIWindow", "UIWindow2",
// then any the game adds. Within a layer, a smaller order draws first; equal keys keep scene order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class SortingLayers final {
public:
    /// The layer's position in the drawing order; unknown names are added after the others.
    static int IndexOf(std::string_view name);
    static const std::string& NameOf(int index);
    /// Adds a layer at the top (no effect when it exists).
    static void Add(std::string_view name) { IndexOf(name); }
    static std::vector<std::string> Names();
};

}  // namespace Platform
