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
    /// Sorting order of the confirmation on the "UIWindow2" layer, over the board preview
    /// (BoardPreview::PREVIEW_ORDER) and its cells.
    static constexpr int CONFIRM_ORDER = 1000;

    static void Register(Platform::Scene& scene);
};

}  // namespace Main
