// The toast is made from its template on first use and hidden until its own OnShow starts the fade.
#include "shell/ToastController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/Toast.h"
#include "shell/WindowHost.h"

namespace Main {

void ToastController::OnShow(const std::string& content) {
    if (!Toast::instance) {
        Platform::GameObject* toast = WindowHost::scene().Instantiate("Toast");
        if (toast) toast->SetActive(false);
    }
    if (Toast::instance) Toast::instance->OnShow(content);
}

}  // namespace Main
