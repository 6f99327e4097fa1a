// The panel is made from its template on first use; its own OnShow fills in the remote values each time.
#include "shell/TestController.h"

#include "engine/Scene.h"
#include "shell/Test.h"
#include "shell/WindowHost.h"

namespace Modules::Main::Scripts {

void TestController::OnShow(bool) {
    if (!Test::instance) ::Main::WindowHost::scene().Instantiate("Test");
    if (Test::instance) Test::instance->OnShow();
}

}  // namespace Modules::Main::Scripts
