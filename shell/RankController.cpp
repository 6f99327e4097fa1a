// The screen is made from its template on first use and hidden at once, so it first shows through its own
// OnShow.
#include "shell/RankController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "online/Rank.h"
#include "shell/WindowHost.h"

namespace Modules::Rank::Scripts {

void RankController::OnShow() {
    if (!Rank::instance) {
        Platform::GameObject* screen = ::Main::WindowHost::scene().Instantiate(Rank::TEMPLATE);
        if (!screen) return;
        screen->SetActive(false);
    }
    if (Rank::instance) Rank::instance->OnShow();
}

}  // namespace Modules::Rank::Scripts
