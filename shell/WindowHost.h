// What the windows of the game are opened into: the scene the window templates are built in and
// the application they steer (frame rate, multi-touch, quit), plus the switch of the on-screen
// debug console. The composition root installs them once; tests install a bare scene.
#pragma once

#include <functional>

namespace Platform {
class ApplicationControl;
class Scene;
}  // namespace Platform

namespace Main {

class WindowHost final {
public:
    /// Both must outlive every window; application may be null (no frame rate, no quit).
    static void Use(Platform::Scene* scene, Platform::ApplicationControl* application);
    /// The scene windows are created in; asserts one is installed.
    static Platform::Scene& scene();
    static Platform::ApplicationControl* application() { return _application; }

    /// Shows or hides the on-screen debug console; empty when the build has none.
    static inline std::function<void(bool)> setDebugConsole;

private:
    static inline Platform::Scene* _scene = nullptr;
    static inline Platform::ApplicationControl* _application = nullptr;
};

}  // namespace Main
