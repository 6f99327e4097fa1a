// Opens the window that closes the guided first game; the only way to reach it.
#pragma once

namespace Platform {
class Scene;
}

class Guide4Controller final {
public:
    /// The scene the window is built in; the application installs it, tests their own scene.
    static void Use(Platform::Scene* scene) { _scene = scene; }
    /// Creates the window from "Guide4" on first use (hidden), then shows it and scales it in.
    static void OnShow();

private:
    static inline Platform::Scene* _scene = nullptr;
};
