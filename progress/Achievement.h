// The achievement window: a month pager over a list of that month's days, each day showing the
// trophy of its day total from the archive. Made once from the template "Achievement" (hidden),
// then shown and hidden; the pager keeps its page between showings, while the day list is made
// anew from "TrophyScrollView" for every month shown.
#pragma once

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform

namespace Modules::Achievement::Scripts {

class TrophyScroll;

class Achievement final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Achievement> {
public:
    /// The panel that scales in; the day list lives under it.
    Platform::GameObject* main = nullptr;

    void OnShow();
    /// Shows the days of month page dataIndex, unless that month is already shown.
    void OnShowTrophyList(int dataIndex);
    void OnClose();

protected:
    void Awake() override;
    void OnDestroy() override;
};

class AchievementController final {
public:
    /// Creates the window on first use (hidden), then shows it.
    static void OnShow();
};

}  // namespace Modules::Achievement::Scripts
