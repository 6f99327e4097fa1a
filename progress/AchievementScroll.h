// The month pager of the achievement window: a horizontal list of month pages that centres a
// page when a drag comes to rest, springs back into March 2021 .. February 2029 (pages 2 to 97,
// the two pages at each end only pad the strip), and turns by one page with the arrows. The
// centred page is the month the day list shows.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/ScrollList.h"
#include "progress/AchievementScrollData.h"

namespace Platform {
class Button;
class GameObject;
class Text;
struct PointerEvent;
}  // namespace Platform

namespace Modules::Achievement::Scripts {

class AchievementScroll final : public Platform::Component,
                                public Platform::SceneSingleton<AchievementScroll> {
public:
    static constexpr int FIRST_PAGE = 2;
    static constexpr int LAST_PAGE = 97;
    /// Seconds of the glide to today's month at the first showing, and of a spring-back or turn.
    static constexpr float OPEN_SECONDS = 1.0f;
    static constexpr float TURN_SECONDS = 0.2f;

    /// The page records; installed by the shell, which reads the resource "achievement_scroll_data".
    static inline std::function<std::vector<AchievementScrollData>()> getScrollData;

    Platform::ScrollList* horizontalScroll = nullptr;
    /// Page template name.
    std::string referenceObject = "AchievementScrollDynamicObject";
    Platform::Button* turnLeft = nullptr;
    Platform::Button* turnRight = nullptr;
    std::vector<AchievementScrollData> mData;
    int currentCentralizedIndex = FIRST_PAGE;

    void OnNextPage();
    void OnLastPage();
    /// A drag has come to rest: spring back into the usable pages and show the centred month.
    void OnStopMoving(const Platform::PointerEvent& event);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Turn(int page);
};

/// One month page: its "year-month" text, tinted by whether it is centred.
class AchievementScrollDynamicObject final : public Platform::Component, public Platform::ScrollListItem {
public:
    Platform::Text* textDate = nullptr;
    int currentIndex = -1;

    void UpdateScrollObject(const std::any& record, int index) override;
    void OnViewportPosition(float offset, bool centred) override;
};

}  // namespace Modules::Achievement::Scripts
