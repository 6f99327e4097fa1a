// Opens the props window: creates it from the template "PropsUIWindow" on first use (hidden at
// creation), points its callback at the prop counter its caller names and shows it.
#pragma once

#include "progress/PropsUIWindow.h"

namespace Platform {
class Scene;
}

namespace Main {

class PropsUIWindowController final {
public:
    /// The scene the window is built in; installed at start-up (tests install their own).
    static void UseScene(Platform::Scene* scene) { _scene = scene; }

    /// Shows the window; afterTaken runs after each prop taken in it (PropsManager passes its
    /// counter's refresh).
    static void OnShow(PropsUIWindowCallback afterTaken);
    /// Replaces the window's callback; an empty one becomes a no-op.
    static void SetPropsUIWindowCallback(PropsUIWindowCallback callback);

private:
    static inline Platform::Scene* _scene = nullptr;
};

}  // namespace Main
