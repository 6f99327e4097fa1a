// Base of world renderers that sort themselves (sprites, particle emitters): a sorting layer,
// an order in the layer and a colour. Interface graphics sort by their canvas instead.
#pragma once

#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/SortingLayers.h"

namespace Platform {

class Renderer : public Component {
public:
    const std::string& sortingLayerName() const { return SortingLayers::NameOf(_layer); }
    int sortingLayerIndex() const { return _layer; }
    /// "Default", "Block", "UIWindow", "UIWindow2", ...
    void SetSortingLayerName(std::string_view name) { _layer = SortingLayers::IndexOf(name); }
    int sortingOrder() const { return _order; }
    void SetSortingOrder(int order) { _order = order; }
    SortKey sortKey() const { return {0, _layer, _order}; }

    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    void SetAlpha(float alpha) { _color.a = alpha; }

protected:
    Renderer() = default;
    void CopyRendererTo(Renderer& to) const {
        to._layer = _layer;
        to._order = _order;
        to._color = _color;
    }

private:
    int _layer = 0;
    int _order = 0;
    Color _color;
};

}  // namespace Platform
