// Made from its template on first use and hidden at once; the introduction's own OnShow then turns it to its
// first page.
#include "shell/IntroductionController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/Introduction.h"
#include "shell/WindowHost.h"

namespace Modules::Introduction::Scripts {

void IntroductionController::OnShow() {
    if (!Introduction::instance) {
        Platform::GameObject* window = ::Main::WindowHost::scene().Instantiate(Introduction::TEMPLATE);
        if (!window) return;
        window->SetActive(false);
    }
    if (Introduction::instance) Introduction::instance->OnShow();
}

}  // namespace Modules::Introduction::Scripts
