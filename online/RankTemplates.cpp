// A row runs place, trophy, name, score from left to right; the trophy is built at the cup's own size and
// shown smaller, and names are cut so ten wide characters and "..." end before the widest score.
#include "online/RankTemplates.h"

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
#include "engine/Toggle.h"
#include "engine/UIResourceLoadManager.h"
#include "online/Rank.h"
#include "online/RankScroll.h"
#include "online/RankScrollDynamicObject.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "progress/Trophy.h"

namespace Main {

namespace {

using namespace Platform;
using Modules::Rank::Scripts::RANK_TYPE;

const Color CREAM = Color::FromRgb8(255, 244, 224);
const Color INK = Color::FromRgb8(90, 52, 32);
const Color SOFT_INK = Color::FromRgb8(90, 52, 32, 150);
const Color SCORE = Color::FromRgb8(214, 112, 20);
const Color HONEY = Color::FromRgb8(255, 215, 102);
const Color OFFLINE_BG = Color::FromRgb8(201, 92, 54);

// The list height is exactly eight rows: 8 * 130 = 1040. The 116 high background drawn inside each
// row leaves 7 units free above and below it.
constexpr Vector2 ROW_SIZE{940, 130};
constexpr Vector2 LIST_SIZE{940, 1040};
constexpr float TROPHY_SIZE = 220;
// 220 * 0.5 gives a cup 110 units wide, which fits the 116 high row background.
constexpr float TROPHY_SCALE = 0.5f;

/// A row laid out left to right: place (medal or number), trophy, name, score.
void BuildRowFace(Scene& scene, GameObject& row, const std::shared_ptr<const SpriteAtlas>& ui,
                  Color background) {
    row.SetSize(ROW_SIZE);
    UiFactory::Image(row, "Bg", Sprite::Of(ui, "item"), {0, 0}, {920, 116}, background).raycastTarget = false;
    // The medals sit under this child because the row component looks them up as "RankIcon/Rank1"
    // to "RankIcon/Rank3"; the other parts are direct children of the row.
    GameObject& icons = row.CreateChild("RankIcon");
    icons.SetLocalPosition({-385, 0, 0});
    for (int place = 1; place <= 3; ++place) {
        auto& medal = UiFactory::Image(icons, "Rank" + std::to_string(place),
                                       Sprite::Of(ui, "medal_" + std::to_string(place)), {0, 0}, {100, 100});
        medal.raycastTarget = false;
        // All medals start hidden, so a row that has not been filled yet shows none; UpdateByItem
        // turns on the one that fits the place.
        medal.gameObject().SetActive(false);
    }
    // Sized so "100+" keeps clear of the row's rounded edge and of the cup.
    UiFactory::Text(row, "RankText", "", {-380, 0}, {120, 80}, 42, INK, true);
    // Built at the cup's own size and shown smaller: rows draw it with its native size.
    auto& trophy = Modules::Achievement::Scripts::Trophy::Build(scene, row, "Trophy", {-265, 0}, TROPHY_SIZE);
    trophy.gameObject().SetLocalScale({TROPHY_SCALE, TROPHY_SCALE, 1});
    // Ten wide characters and "..." at this size end before the widest score starts.
    auto& name = UiFactory::Text(row, "UsernameText", "", {30, 0}, {440, 80}, 40, INK);
    name.alignment = TextAnchor::MIDDLE_LEFT;
    // The columns meet without overlapping: the name box spans -190 to 250 and this one 250 to
    // 440, inside the background's edge at 460. Widening either box means moving the other.
    auto& score = UiFactory::Text(row, "ScoreText", "", {345, 0}, {190, 80}, 44, SCORE, true);
    score.alignment = TextAnchor::MIDDLE_RIGHT;
}

// The object's name is also what RankScroll passes to the scroll list as its reference object. The
// component goes on after the face, so the children exist whenever its Awake looks for them.
std::unique_ptr<GameObject> BuildRow(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    auto row = std::make_unique<GameObject>(Modules::Rank::Scripts::RankScrollDynamicObject::POOL_NAME);
    BuildRowFace(scene, *row, ui, Color{1, 1, 1, 1});
    row->AddComponent<Modules::Rank::Scripts::RankScrollDynamicObject>();
    return row;
}

// Serves both the view built into the page and the separate list template, so a view made on a
// board switch has the same size and place as the first one.
std::unique_ptr<GameObject> BuildListView() {
    auto view = std::make_unique<GameObject>(Modules::Rank::Scripts::Rank::LIST_TEMPLATE);
    view->SetSize(LIST_SIZE);
    // At this offset the list spans 460 to -580 inside the panel, so its top edge lies just under
    // the divider, whose lower edge is at 461.
    view->SetLocalPosition({0, Modules::Rank::Scripts::RankScroll::OFFSET_Y, 0});
    auto& list = view->AddComponent<ScrollList>();
    list.direction = ScrollList::Direction::VERTICAL;
    view->AddComponent<RectMask>();
    // The ScrollList has to be on the object before this component: if Awake runs before the
    // pointer is assigned, it searches the same object for one.
    view->AddComponent<Modules::Rank::Scripts::RankScroll>().verticalScroll = &list;
    return view;
}

void BuildTabs(GameObject& root, Modules::Rank::Scripts::Rank& rank,
               const std::shared_ptr<const SpriteAtlas>& ui) {
    struct Tab {
        RANK_TYPE type;
        const char* key;
    };
    // This is the order on screen from left to right, which differs from the enum's order. Nothing
    // may therefore use the loop index as a board.
    static constexpr Tab tabs[] = {{RANK_TYPE::SCORE_DAY_TOTAL, "rank-tab-score-day-total"},
                                   {RANK_TYPE::SCORE_DAY_HIGHEST, "rank-tab-score-day-highest"},
                                   {RANK_TYPE::SCORE_TOTAL, "rank-tab-score-total"},
                                   {RANK_TYPE::SCORE_HIGHEST, "rank-tab-score-highest"}};
    GameObject& bar = root.CreateChild("Tabs");
    bar.SetLocalPosition({0, 720, 0});
    auto* r = &rank;
    for (int i = 0; i < 4; ++i) {
        const Tab& tab = tabs[i];
        // The centres fall at -375, -125, 125 and 375; with tabs 240 wide that leaves gaps of 10
        // units and spans -495 to 495 on the 1080 wide page.
        GameObject& o = UiFactory::Image(bar, std::string("Toggle") + std::string(RankTypeName(tab.type)),
                                         Sprite::Of(ui, "item"), {-375.0f + 250.0f * i, 0}, {240, 100})
                            .gameObject();
        // The checkmark is as large as the tab and covers its plain face when shown. It takes no
        // presses itself, which leaves them to the tab beneath.
        auto& on = UiFactory::Image(o, "Checkmark", Sprite::Of(ui, "button"), {0, 0}, {240, 100});
        on.raycastTarget = false;
        // Two lines where a language's name is longer than the tab ("Today's Total").
        UiFactory::Text(o, "Label", Localization::T(tab.key), {0, 0}, {220, 90}, 33, INK, true).wrap = true;
        auto& toggle = o.AddComponent<Toggle>();
        toggle.checkmark = &on.gameObject();
        const RANK_TYPE type = tab.type;
        // The listener copies the board and the pointer, as the loop's locals are gone when it
        // runs. The pointer stays good because the tabs and the Rank component belong to the same
        // root.
        toggle.onValueChanged.AddListener([r, type](bool isOn) { r->OnTabChanged(type, isOn); });
        // Stored by enum value, not by position: the leftmost tab, SCORE_DAY_TOTAL, goes into slot
        // 3.
        rank.toggles[static_cast<std::size_t>(type)] = &toggle;
    }
    rank.toggleScoreDayTotal = rank.toggles[static_cast<std::size_t>(RANK_TYPE::SCORE_DAY_TOTAL)];
}

// The Rank component is added before the children because their callbacks capture its address, and
// its fields are filled in as each part is made. Those fields are plain pointers into the tree
// that the returned root owns, so they are valid only while those parts exist.
std::unique_ptr<GameObject> BuildRank(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    auto root = std::make_unique<GameObject>(Modules::Rank::Scripts::Rank::TEMPLATE);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName("UIWindow");
    canvas.SetSortingOrder(RankTemplates::RANK_ORDER);
    auto& rank = root->AddComponent<Modules::Rank::Scripts::Rank>();
    auto* r = &rank;
    // An opaque page: it hides the menu and takes every press meant for what lies beneath.
    UiFactory::Image(*root, "Bg", Sprite::Of(ui, "sky"), {0, 0}, {1080, 1920});
    UiFactory::Text(*root, "Title", Localization::T("rank-title"), {0, 860}, {700, 110}, 76, CREAM, true);
    UiFactory::Button(*root, "BtnClose", Sprite::Of(ui, "button"), Localization::T("common-close"),
                      {410, 860}, {200, 96}, 38, [r] { r->OnClose(); });
    BuildTabs(*root, rank, ui);

    // Everything added to this panel is placed relative to its centre, which is 20 units above the
    // page's centre, and not relative to the page.
    GameObject& main =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 20}, {980, 1200}).gameObject();
    rank.main = &main;
    rank.textBoard = &UiFactory::Text(main, "TextBoard", "", {0, 548}, {900, 60}, 44, INK, true);
    // Beside the board's name, in the corner its longest name leaves free.
    auto& offline =
        UiFactory::Image(main, "Offline", Sprite::Of(ui, "item"), {375, 548}, {170, 58}, OFFLINE_BG);
    offline.raycastTarget = false;
    UiFactory::Text(offline.gameObject(), "TextOffline", Localization::T("rank-offline"), {0, 0}, {156, 50},
                    30, CREAM, true);
    offline.gameObject().SetActive(false);
    // The badge's object is kept rather than its image, so switching it on or off takes the label
    // along.
    rank.offline = &offline.gameObject();
    rank.textRestCountDown =
        &UiFactory::Text(main, "TextRestCountDown", "", {0, 497}, {900, 50}, 34, SOFT_INK);
    UiFactory::Image(main, "Divider", Sprite::Of(ui, "white"), {0, 463}, {900, 4}, SOFT_INK).raycastTarget =
        false;
    // Centred on the same offset as the list view, so the message stands in the middle of the
    // empty list area. It starts hidden.
    rank.textEmpty =
        &UiFactory::Text(main, "TextEmpty", Localization::T("rank-empty"),
                         {0, Modules::Rank::Scripts::RankScroll::OFFSET_Y}, {860, 120}, 46, SOFT_INK);
    rank.textEmpty->wrap = true;
    rank.textEmpty->gameObject().SetActive(false);
    main.AddChild(BuildListView());

    // The player's own row hangs on the page rather than in the list, so it neither scrolls nor
    // gets clipped. It spans -615 to -745, between the panel's bottom at -580 and the buttons' top
    // at -790. Having the same face and component as a list row, it is filled through the same
    // UpdateByItem, and only the background colour sets it apart.
    GameObject& mine = root->CreateChild("MyRank");
    mine.SetLocalPosition({0, -680, 0});
    BuildRowFace(scene, mine, ui, HONEY);
    rank.myRank = &mine.AddComponent<Modules::Rank::Scripts::RankScrollDynamicObject>();

    const Sprite face = Sprite::Of(ui, "button");
    UiFactory::Button(*root, "BtnShare", face, Localization::T("rank-share"), {-240, -850}, {420, 120}, 46,
                      [r] { r->OnShare(); });
    UiFactory::Button(*root, "BtnIntroduction", face, Localization::T("rank-edit-name"), {240, -850},
                      {420, 120}, 46, [r] { r->OnShowIntroduction(); });
    return root;
}

}  // namespace

// Only the builders are stored here; atlas and translated texts are fetched when a builder runs.
// Two of them hold the scene by reference, so it must still exist at that time.
void RankTemplates::Register(Scene& scene) {
    scene.templates().Register(Modules::Rank::Scripts::Rank::TEMPLATE, [&scene] { return BuildRank(scene); });
    scene.templates().Register(Modules::Rank::Scripts::Rank::LIST_TEMPLATE, [] { return BuildListView(); });
    scene.templates().Register(Modules::Rank::Scripts::RankScrollDynamicObject::POOL_NAME,
                               [&scene] { return BuildRow(scene); });
}

}  // namespace Main
