// The window is hidden the moment it is made, so it shows only once OnShow has filled it; an empty callback
// is replaced by one that does nothing, so the window never calls an empty function.
#include "progress/PropsUIWindowController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "progress/PropsUIWindow.h"

namespace Main {

void PropsUIWindowController::OnShow(PropsUIWindowCallback afterTaken) {
    if (!PropsUIWindow::Instance) {
        Platform::GameObject* window = _scene ? _scene->Instantiate("PropsUIWindow") : nullptr;
        if (!window) {
            Platform::Log::Write("PropsUIWindow: no template to open");
            return;
        }
        // Hidden at creation: nothing shows until OnShow has filled it.
        window->SetActive(false);
    }
    SetPropsUIWindowCallback(std::move(afterTaken));
    if (PropsUIWindow::Instance) PropsUIWindow::Instance->OnShow();
}

void PropsUIWindowController::SetPropsUIWindowCallback(PropsUIWindowCallback callback) {
    PropsUIWindow::propsUIWindowCallback = callback ? std::move(callback) : [] {};
}

}  // namespace Main
