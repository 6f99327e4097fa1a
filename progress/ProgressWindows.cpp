// Windows are hidden as they are made, so none shows before its controller has filled it.
#include "progress/ProgressWindows.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Main {

Platform::GameObject* ProgressWindows::Create(const char* templateName) {
    if (!_scene) return nullptr;
    Platform::GameObject* window = _scene->Instantiate(templateName);
    // Hidden at creation: a window shows only once its controller has filled it.
    if (window) window->SetActive(false);
    return window;
}

}  // namespace Main
