// The templates of the new-player guide: the overlay "NewbGuideManager" (mask, fingers, hint
// bubbles and the skip button) and the closing window "Guide4", drawn from the generated
// atlases "ui" and "fx".
#pragma once

#include "engine/Vector3.h"

namespace Platform {
class Scene;
}

class GuideTemplates final {
public:
    /// Drawing orders on the "Default" layer: the mask lies over placed cells (under 90) and
    /// under the lifted guide piece and the pre-filled cells (from 122).
    static constexpr int MASK_ORDER = 110;
    /// On the "Block" layer, over every effect: the hint bubbles, then the fingers.
    static constexpr int TEXT_ORDER = 400;
    static constexpr int FINGER_ORDER = 600;
    /// Where the forced-step finger's tip stands from the finger's own point: it points at the
    /// middle of the step's target while the finger stands at the step's end point.
    static constexpr Platform::Vector3 FORCE_TIP{-0.6f, 1.6f, 0.0f};
    /// The settings and rotate fingers point at their button's centre; the tip stands this far
    /// below it.
    static constexpr Platform::Vector3 BUTTON_TIP{0.0f, -0.45f, 0.0f};
    /// Registers the templates; the overlay stands at -managerPosition under the tray manager, so
    /// that its points are world points.
    static void Register(Platform::Scene& scene, Platform::Vector3 managerPosition);
};
