// The month pager is a walnut well with a darker lens behind the centred month; in a day row the card lies
// under the cup and takes the taps for the whole day.
#include "progress/AchievementTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectMask.h"
#include "engine/Scene.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "progress/Achievement.h"
#include "progress/AchievementScroll.h"
#include "progress/Trophy.h"
#include "progress/TrophyScroll.h"

namespace Modules::Achievement::Scripts {

namespace {

using namespace Platform;
using ::Main::UiFactory;

const Color INK = Color::FromRgb8(90, 52, 32);
const Color SOFT_INK = Color::FromRgb8(90, 52, 32, 170);
const Color VEIL = Color::FromRgb8(30, 14, 28, 150);
const Color WELL = Color::FromRgb8(120, 74, 48);
const Color LENS = Color::FromRgb8(74, 40, 24);

// Shared by the well, the lens, the strip and both arrows, so the pager moves as one when this
// changes.
constexpr float PAGER_Y = 600;
constexpr float LIST_WIDTH = 960;
// Three rows of ROW_HEIGHT fill the view exactly: 3 * 350 = 1050.
constexpr float LIST_HEIGHT = 1050;
// Cards are 290 wide, so 310 leaves a gap of 20 between them, and three columns take 2 * 310 + 290
// = 910 of the 960 across.
constexpr float DAY_SPACING = 310;
constexpr float TROPHY_SIZE = 220;

std::shared_ptr<const SpriteAtlas> Ui(Scene& scene) {
    return UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
}

// Later children are drawn over earlier ones, so the order must stay well, lens, months. The
// arrows hang under the panel and not under the strip, whose mask would cut them off: it reaches
// 345 to each side and they sit at 420.
void BuildPager(Scene& scene, GameObject& panel) {
    const auto ui = Ui(scene);
    // A walnut well holding the months, with a darker lens behind the centred one.
    UiFactory::Image(panel, "PagerWell", Sprite::Of(ui, "item"), {0, PAGER_Y}, {720, 130}, WELL)
        .raycastTarget = false;
    UiFactory::Image(panel, "PagerLens", Sprite::Of(ui, "item"), {0, PAGER_Y},
                     {AchievementTemplates::PAGE_WIDTH, 110}, LENS)
        .raycastTarget = false;
    GameObject& pager = panel.CreateChild("AchievementScroll");
    pager.SetLocalPosition({0, PAGER_Y, 0});
    // Three pages wide, 690 of the well's 720, so the centred month shows with one neighbour on
    // each side.
    pager.SetSize({AchievementTemplates::PAGE_WIDTH * 3, 130});
    pager.AddComponent<RectMask>();
    auto& list = pager.AddComponent<ScrollList>();
    list.direction = ScrollList::Direction::HORIZONTAL;
    list.centerOnStop = true;
    auto& scroll = pager.AddComponent<AchievementScroll>();
    // AchievementScroll::Start returns at once without a list, leaving the pager empty, so this
    // must be set before Start runs.
    scroll.horizontalScroll = &list;
    auto* s = &scroll;
    // OnLastPage goes back by one page; it does not jump to the final one.
    scroll.turnLeft = &UiFactory::Button(panel, "TurnLeft", Sprite::Of(ui, "arrow_left"), "", {-420, PAGER_Y},
                                         {110, 110}, 10, [s] { s->OnLastPage(); });
    scroll.turnRight = &UiFactory::Button(panel, "TurnRight", Sprite::Of(ui, "arrow_right"), "",
                                          {420, PAGER_Y}, {110, 110}, 10, [s] { s->OnNextPage(); });
}

std::unique_ptr<GameObject> BuildAchievement(Scene& scene) {
    const auto ui = Ui(scene);
    auto root = std::make_unique<GameObject>("Achievement");
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName("UIWindow");
    canvas.SetSortingOrder(AchievementTemplates::ACHIEVEMENT_ORDER);
    // Dims the menu and takes the presses meant for it.
    UiFactory::Image(*root, "Veil", Sprite::Of(ui, "white"), {0, 0}, {1080, 1920}, VEIL);
    GameObject& panel =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 0}, {1010, 1740}).gameObject();
    UiFactory::Text(panel, "TextTitle", ::Main::Localization::T("achievement-title"), {0, 780}, {800, 100},
                    68, INK, true);
    BuildPager(scene, panel);
    UiFactory::Text(panel, "TextTip", ::Main::Localization::T("achievement-tip"), {0, 505}, {900, 60}, 36,
                    SOFT_INK);
    auto& window = root->AddComponent<Achievement>();
    window.main = &panel;
    auto* w = &window;
    UiFactory::Button(panel, "BtnClose", Sprite::Of(ui, "button"), ::Main::Localization::T("common-close"),
                      {0, -770}, {380, 130}, 50, [w] { w->OnClose(); });
    return root;
}

// The empty text and INK last only until the list drives the item: UpdateScrollObject fills in the
// month, and OnViewportPosition replaces the colour by whether the page is centred.
std::unique_ptr<GameObject> BuildPage() {
    auto page = std::make_unique<GameObject>("AchievementScrollDynamicObject");
    page->SetSize({AchievementTemplates::PAGE_WIDTH, 130});
    auto& item = page->AddComponent<AchievementScrollDynamicObject>();
    // "2026-12" keeps clear of the lens and of the well's rounded ends.
    item.textDate = &UiFactory::Text(*page, "TextDate", "", {0, 0}, {AchievementTemplates::PAGE_WIDTH, 100},
                                     44, INK, true);
    return page;
}

std::unique_ptr<GameObject> BuildTrophyScrollView() {
    auto view = std::make_unique<GameObject>("TrophyScrollView");
    view->SetSize({LIST_WIDTH, LIST_HEIGHT});
    view->AddComponent<RectMask>();
    auto& list = view->AddComponent<ScrollList>();
    list.direction = ScrollList::Direction::VERTICAL;
    view->AddComponent<TrophyScroll>().verticalScroll = &list;
    return view;
}

std::unique_ptr<GameObject> BuildRow(Scene& scene) {
    const auto ui = Ui(scene);
    auto row = std::make_unique<GameObject>("TrophyScrollDynamicObject");
    row->SetSize({LIST_WIDTH, AchievementTemplates::ROW_HEIGHT});
    auto& item = row->AddComponent<TrophyScrollDynamicObject>();
    auto* r = &item;
    for (int i = 0; i < TrophyScroll::DAYS_PER_ROW; ++i) {
        const std::string name = "Trophy-" + std::to_string(i + 1);
        // i - 1 centres three columns on the row: x is -310, 0 and 310. The trophy sits 30 up and
        // its card 30 down from it, so the card is centred in the row and its height of 330 leaves
        // 20 of the 350 as the gap between rows.
        Trophy& trophy = Trophy::Build(scene, *row, name, {(i - 1) * DAY_SPACING, 30}, TROPHY_SIZE);
        GameObject& day = trophy.gameObject();
        // The day's card lies under the cup and takes the taps for the whole day.
        Image& card = UiFactory::Image(day, "Card", Sprite::Of(ui, "item"), {0, -30}, {290, 330});
        // The card is created after the trophy's own parts, so without this it would be drawn over
        // them.
        card.gameObject().SetAsFirstSibling();
        Text& date = UiFactory::Text(day, "TextDate", "", {0, -150}, {280, 60}, 40, INK, true);
        // i is captured by value because each button must keep its own column after the loop has
        // moved on.
        day.AddComponent<Button>().SetOnClick([r, i] { r->OnClickTrophy(i); });
        // Both lists grow together, so one index names the cup, its date and the column passed to
        // OnClickTrophy; DumpDays pairs them the same way.
        item.listTrophy.push_back(&trophy);
        item.listTextDate.push_back(&date);
    }
    return row;
}

}  // namespace

// Only stores the builders; nothing is built yet. Two of them hold the scene by reference, so it
// must outlive them. Templates are found by name: AchievementScroll::referenceObject has to match
// the page's name here.
void AchievementTemplates::Register(Scene& scene) {
    scene.templates().Register("Achievement", [&scene] { return BuildAchievement(scene); });
    scene.templates().Register("AchievementScrollDynamicObject", [] { return BuildPage(); });
    scene.templates().Register("TrophyScrollView", [] { return BuildTrophyScrollView(); });
    scene.templates().Register("TrophyScrollDynamicObject", [&scene] { return BuildRow(scene); });
}

}  // namespace Modules::Achievement::Scripts
