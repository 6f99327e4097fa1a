// Opening a window before Use has run is a programmer's mistake, so it is an assert rather than a quiet null.
#include "shell/WindowHost.h"

#include <cassert>

namespace Main {

void WindowHost::Use(Platform::Scene* scene, Platform::ApplicationControl* application) {
    _scene = scene;
    _application = application;
}

Platform::Scene& WindowHost::scene() {
    assert(_scene && "WindowHost::Use must run before a window opens");
    return *_scene;
}

}  // namespace Main
