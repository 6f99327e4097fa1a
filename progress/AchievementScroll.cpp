// A drag that comes to rest snaps to the nearest month and springs back inside the real months; the arrows
// fade when disabled at an end, and a press that still arrives stays inside the pages.
#include "progress/AchievementScroll.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Text.h"
#include "progress/Achievement.h"
#include "progress/AchievementHelper.h"
#include "progress/Helper.h"

namespace Modules::Achievement::Scripts {

namespace {

const Platform::Color CENTRED{0.8784314f, 0.6392157f, 0.4f, 1};
const Platform::Color ASIDE{0.33333334f, 0.14901961f, 0.050980393f, 1};

void Enable(Platform::Button* arrow, bool on) {
    if (!arrow) return;
    arrow->interactable = on;
    // A disabled arrow fades, so the end of the months reads at a glance.
    if (auto* g = arrow->gameObject().GetComponent<Platform::Graphic>()) {
        Platform::Color c = g->color();
        c.a = on ? 1.0f : 0.3f;
        g->SetColor(c);
    }
}

}  // namespace

void AchievementScroll::Awake() {
    RegisterInstance(*this);
}

void AchievementScroll::OnDestroy() {
    UnregisterInstance();
}

void AchievementScroll::Start() {
    if (!horizontalScroll) return;
    mData = getScrollData ? getScrollData() : std::vector<AchievementScrollData>{};
    horizontalScroll->centerOnStop = true;
    horizontalScroll->Initiate(std::vector<std::any>(mData.begin(), mData.end()), referenceObject, 0);
    const int page = Helper::GetDateIndex(::Main::Helper::CreateDateTime());
    horizontalScroll->MoveToIndex(page, OPEN_SECONDS);
    if (Achievement::instance) Achievement::instance->OnShowTrophyList(page);
    horizontalScroll->onStop.AddListener([this](const Platform::PointerEvent& e) { OnStopMoving(e); });
}

void AchievementScroll::Update() {
    Enable(turnLeft, currentCentralizedIndex > FIRST_PAGE);
    Enable(turnRight, currentCentralizedIndex <= LAST_PAGE - 1);
}

void AchievementScroll::OnStopMoving(const Platform::PointerEvent&) {
    if (horizontalScroll && horizontalScroll->count() > 0)
        currentCentralizedIndex = horizontalScroll->CenteredIndex();
    const int i = std::clamp(currentCentralizedIndex, FIRST_PAGE, LAST_PAGE);
    currentCentralizedIndex = i;
    if (horizontalScroll) horizontalScroll->MoveToIndex(i, TURN_SECONDS);
    if (Achievement::instance) Achievement::instance->OnShowTrophyList(i);
}

void AchievementScroll::OnNextPage() {
    Turn(currentCentralizedIndex + 1);
}

void AchievementScroll::OnLastPage() {
    Turn(currentCentralizedIndex - 1);
}

void AchievementScroll::Turn(int page) {
    // The arrows are disabled at the ends; a press that still arrives stays inside the pages.
    page = std::clamp(page, FIRST_PAGE, LAST_PAGE);
    if (horizontalScroll) horizontalScroll->MoveToIndex(page, TURN_SECONDS);
    if (Achievement::instance) Achievement::instance->OnShowTrophyList(page);
    currentCentralizedIndex = page;
}

void AchievementScrollDynamicObject::UpdateScrollObject(const std::any&, int index) {
    currentIndex = index;
    if (textDate) textDate->SetText(Helper::GetDateStringByDateIndex(index));
}

void AchievementScrollDynamicObject::OnViewportPosition(float, bool centred) {
    if (textDate) textDate->SetColor(centred ? CENTRED : ASIDE);
    if (centred && AchievementScroll::instance)
        AchievementScroll::instance->currentCentralizedIndex = currentIndex;
}

}  // namespace Modules::Achievement::Scripts
