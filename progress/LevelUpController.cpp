// Made on first use through ProgressWindows, which hides it at creation; both callers open the same window.
#include "progress/LevelUpController.h"

#include "engine/GameObject.h"
#include "progress/LevelUp.h"
#include "progress/ProgressWindows.h"

namespace Modules::LevelUp::Scripts {

void LevelUpController::OnShow(int level) {
    if (!LevelUp::instance) ::Main::ProgressWindows::Create(LevelUp::TEMPLATE);
    if (LevelUp::instance) LevelUp::instance->OnShow(level);
}

}  // namespace Modules::LevelUp::Scripts
