// The window templates of the introduction and of the toast, laid out in reference units over
// the interface atlases. The introduction's three pages stand side by side, one page width
// apart, on one strip that slides.
#pragma once

namespace Platform {
class Scene;
}

namespace Main {

class IntroductionTemplates final {
public:
    /// Over the rank screen, which opens the introduction.
    static constexpr int INTRODUCTION_ORDER = 60;
    /// On the upper window layer: a toast shows over every window.
    static constexpr int TOAST_ORDER = 100;
    /// The toast's height on the canvas: below the introduction's next button, over the rank
    /// screen's own row, so it hides no control while it shows.
    static constexpr float TOAST_Y = -690.0f;

    /// Registers "Introduction" and "Toast".
    static void Register(Platform::Scene& scene);
};

}  // namespace Main
