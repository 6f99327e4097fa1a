// The root of an interface: its subtree is laid out in reference units (1080 x 1920 over the
// game area) and its graphics draw in hierarchy order under the canvas's sorting layer and
// order. A screen canvas follows the camera; a world canvas is placed like any object (a score
// pop-up in the world). An overlay canvas draws above everything else.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/SortingLayers.h"

namespace Platform {

class Canvas final : public Component {
public:
    enum class RenderMode { SCREEN_CAMERA, SCREEN_OVERLAY, WORLD };

    RenderMode renderMode() const { return _mode; }
    void SetRenderMode(RenderMode mode);
    const std::string& sortingLayerName() const { return SortingLayers::NameOf(_layer); }
    void SetSortingLayerName(std::string_view name) { _layer = SortingLayers::IndexOf(name); }
    int sortingOrder() const { return _order; }
    void SetSortingOrder(int order) { _order = order; }
    /// A nested canvas sorts by its own layer and order only when this is set.
    bool overrideSorting = false;

    SortKey sortKey() const { return {_mode == RenderMode::SCREEN_OVERLAY ? 1 : 0, _layer, _order}; }
    /// For screen canvases: centre on the camera, scale reference units to world units.
    void FitToView();
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnEnable() override { FitToView(); }
    void LateUpdate() override { FitToView(); }

private:
    RenderMode _mode = RenderMode::SCREEN_CAMERA;
    int _layer = SortingLayers::IndexOf("UIWindow");
    int _order = 0;
};

}  // namespace Platform
