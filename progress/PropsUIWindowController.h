// Opens the props window: creates it from the template "PropsUIWindow" on first use (hidden at
// creation), points its callback at the game screen's prop counter and shows it.
#pragma once

#include <functional>

namespace Platform {
class Scene;
}

namespace Main {

/// Runs after a prop has been taken in the props window.
using PropsUIWindowCallback = std::function<void()>;

class PropsUIWindowController final {
public:
    /// The scene the window is built in; installed at start-up (tests install their own).
    static void UseScene(Platform::Scene* scene) { _scene = scene; }

    static void OnShow();
    /// Replaces the callback; an empty one becomes a no-op.
    static void SetPropsUIWindowCallback(PropsUIWindowCallback callback);
    static void RaisePropsUIWindowCallback() { propsUIWindowCallback(); }

    static inline PropsUIWindowCallback propsUIWindowCallback = [] {};

private:
    static inline Platform::Scene* _scene = nullptr;
};

}  // namespace Main
