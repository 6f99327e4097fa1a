// The window templates that frame the end of a round: the confirmation dialog "Confirm", the
// game-end screen "GameEnd" and its board preview "BoardPreview". Laid out in reference units
// like the other shell templates; sprites come from the atlas cache when a template is built.
#pragma once

namespace Platform {
class Scene;
}

namespace Main {

class RoundEndTemplates final {
public:
    /// Sorting orders on the "UIWindow2" layer: the preview's board at 499 and its cells above
    /// 500, the confirmation over both.
    static constexpr int PREVIEW_ORDER = 499;
    static constexpr int CONFIRM_ORDER = 1000;

    static void Register(Platform::Scene& scene);
};

}  // namespace Main
