// Made on first use through ProgressWindows, which hides it at creation, and then reused for every treasure.
#include "progress/OpenTreasureController.h"

#include "engine/GameObject.h"
#include "progress/OpenTreasure.h"
#include "progress/ProgressWindows.h"

namespace Modules::OpenTreasure::Scripts {

void OpenTreasureController::OnShow(int level) {
    if (!OpenTreasure::instance) ::Main::ProgressWindows::Create(OpenTreasure::TEMPLATE);
    if (OpenTreasure::instance) OpenTreasure::instance->OnShow(level);
}

}  // namespace Modules::OpenTreasure::Scripts
