// The menu is made once and stays active, since every other screen opens over it.
#include "shell/MainController.h"

#include "engine/Scene.h"
#include "shell/Main.h"
#include "shell/WindowHost.h"

namespace Modules::Main::Scripts {

void MainController::OnShow() {
    if (Main::instance) return;
    // The menu stays active: it is the screen everything else opens over.
    ::Main::WindowHost::scene().Instantiate("Main");
}

}  // namespace Modules::Main::Scripts
