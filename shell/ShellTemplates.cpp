// The game screen opens with an opaque sky over the menu, which also takes the presses meant for the menu's
// buttons; the rotate button stands under undo, clear of the board and the tray.
#include "shell/ShellTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "online/Rank.h"
#include "online/RankTemplates.h"
#include "platform/Log.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "progress/Achievement.h"
#include "progress/AchievementScroll.h"
#include "progress/AchievementTemplates.h"
#include "progress/ProgressTemplates.h"
#include "progress/PropsTemplates.h"
#include "shell/Game.h"
#include "shell/HintButton.h"
#include "shell/IntroductionController.h"
#include "shell/IntroductionTemplates.h"
#include "shell/JsonHelper.h"
#include "shell/Main.h"
#include "shell/RoundEndTemplates.h"
#include "shell/SettingTemplates.h"
#include "shell/ToastController.h"
#include "shell/WindowHost.h"

namespace Main {

namespace {

using namespace Platform;

// Builds the menu "Main" and the game screen "Game", and is the one place that registers these
// together with the templates of the progress, round-end, rank, introduction, settings and
// achievement windows. The builders create the trees and hand the components pointers to the parts
// they control. Register also installs static hooks through which the rank window opens the
// introduction and shows toasts, and the achievement pager gets its month pages. Those pages are
// read from the resources on each request, and a failure is logged and gives an empty list.
const Color CREAM = Color::FromRgb8(255, 244, 224);
const Color HONEY = Color::FromRgb8(255, 215, 102);
const Color SOFT = Color::FromRgb8(255, 244, 224, 170);
// The last value is the opacity: 110 of 255 is about 43 percent, so the sky still shows through
// the shelf.
const Color SHELF = Color::FromRgb8(74, 46, 36, 110);
/// The rotate button stands under the undo button, clear of the board and of the pieces.
constexpr float ROTATE_X = 410, ROTATE_Y = 630;
/// The hint button stands across from it, under the settings button.
constexpr float HINT_X = -390, HINT_Y = 630;

// Menu and game screen share the "Default" layer and are ranked by order alone, while the windows
// use layers of their own. No veil is added here, so a screen that must cover another brings its
// own background.
std::unique_ptr<GameObject> CanvasRoot(const char* name, int order) {
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName("Default");
    canvas.SetSortingOrder(order);
    return root;
}

// A little stack of board cells over the title, each showing its own part of the board's colours.
void LogoCells(GameObject& parent, const std::shared_ptr<const SpriteAtlas>& block) {
    // Column and row of each cell, with row 0 at the bottom.
    static const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {3, 0}, {3, 1}, {4, 1}};
    const float size = 92;
    for (const auto& c : cells) {
        // The sprite name is two digits, twice the column and then 8 less three times the row:
        // cell {3, 1} gives "65" and {0, 0} gives "08". Columns above 4 or rows above 2 would no
        // longer give two single digits.
        const std::string name = std::to_string(c[0] * 2) + std::to_string(8 - c[1] * 3);
        // Column 2 is the middle, so the five columns run from -184 to 184. The lower row is
        // centred at 150 and its cells end at 104, just above the title's box, which reaches up to
        // 95.
        UiFactory::Image(parent, "Cell" + name, Sprite::Of(block, name),
                         {(c[0] - 2.0f) * size, c[1] * size + 150}, {size, size});
    }
}

GameObject& Logo(GameObject& parent, const char* name, const std::string& title, const std::string& subtitle,
                 const std::shared_ptr<const SpriteAtlas>& block) {
    GameObject& logo = parent.CreateChild(name);
    logo.SetLocalPosition({0, 520, 0});
    LogoCells(logo, block);
    UiFactory::Text(logo, "Title", title, {0, 0}, {1000, 190}, 150, CREAM, true);
    UiFactory::Text(logo, "Subtitle", subtitle, {0, -120}, {1000, 80}, 54, HONEY);
    return logo;
}

std::unique_ptr<GameObject> BuildMain(Scene& scene) {
    auto& cache = UIResourceLoadManager::Instance(scene);
    const auto ui = cache.GetSpriteAtlas("ui");
    const auto block = cache.GetSpriteAtlas("block");
    auto root = CanvasRoot("Main", ShellTemplates::MENU_ORDER);
    auto& menu = root->AddComponent<Modules::Main::Scripts::Main>();
    // Both logos stand at the same place and are handed to the menu component. Their texts are
    // fixed here, not taken from the localization table, so neither changes with the language.
    menu.logoCn = &Logo(*root, "LogoCn", "方块消除", "Cubrik · 九宫方块", block);
    menu.logoEn = &Logo(*root, "LogoEn", "Cubrik", "Block Puzzle", block);

    const Sprite face = Sprite::Of(ui, "button");
    auto* m = &menu;
    UiFactory::Button(*root, "BtnPlay", face, Localization::T("main-play"), {0, -60}, {640, 200}, 84,
                      [m] { m->OnShowGame(); });
    // Three buttons of 310 set 330 apart leave gaps of 20 and end at 485, within the half-width of
    // 540.
    UiFactory::Button(*root, "BtnRank", face, Localization::T("main-rank"), {-330, -330}, {310, 130}, 46,
                      [m] { m->OnShowRank(); });
    UiFactory::Button(*root, "BtnSetting", face, Localization::T("main-setting"), {0, -330}, {310, 130}, 46,
                      [m] { m->OnShowSetting(); });
    UiFactory::Button(*root, "BtnAchievement", face, Localization::T("main-achievement"), {330, -330},
                      {310, 130}, 46, [m] { m->OnShowAchievement(); });
    auto& test = UiFactory::Button(*root, "BtnTest", face, Localization::T("main-debug"), {0, -560},
                                   {260, 100}, 38, [m] { m->OnShowTest(); });
    // Built but hidden; the pointer kept in the menu component is the way to bring it up.
    menu.buttonTest = &test.gameObject();
    menu.buttonTest->SetActive(false);
    UiFactory::Text(*root, "Hint", Localization::T("main-hint"), {0, -820}, {1000, 60}, 36, SOFT);
    return root;
}

void BuildTop(Scene& scene, GameObject& rootUi) {
    GameObject& top = rootUi.CreateChild("Top");
    // Only the anchor is set here: ProgressTemplates places its parts relative to it, so moving
    // this moves the whole group.
    top.SetLocalPosition({0, 790, 0});
    ProgressTemplates::BuildTop(scene, top);
}

void BuildHintButton(GameObject& rootUi, const std::shared_ptr<const SpriteAtlas>& ui) {
    // Given no press action; the HintButton component added below goes on the same object.
    auto& button = UiFactory::Button(rootUi, "Btn_Hint", Sprite::Of(ui, "button"),
                                     Localization::T("game-hint"), {HINT_X, HINT_Y}, {230, 110}, 42, nullptr);
    GameObject& face = button.gameObject();
    // Lets presses through to the button under it, so tapping the bulb counts as tapping the
    // button.
    UiFactory::Image(face, "Icon", Sprite::Of(ui, "bulb"), {-72, 2}, {72, 72}).raycastTarget = false;
    auto& hint = face.AddComponent<Modules::Game::Scripts::HintButton>();
    // Finds the label by its child name. If the name does not match, the button still works as
    // built, but hint.label is not set.
    if (GameObject* label = face.Find("Text")) {
        // The label takes the room right of the bulb.
        label->SetLocalPosition({30, 0, 0});
        // 150 wide around 30, the label ends at 105, inside the button's half-width of 115.
        label->SetSize({150, 100});
        hint.label = label->GetComponent<Text>();
    }
}

std::unique_ptr<GameObject> BuildGame(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    const auto white = Sprite::Of(ui, "white");
    auto screen = CanvasRoot("Game", ShellTemplates::GAME_ORDER);
    auto& game = screen->AddComponent<Modules::Game::Scripts::Game>();
    // An opaque sky over the menu: it also takes the presses meant for the menu's buttons.
    UiFactory::Image(*screen, "Bg", Sprite::Of(ui, "sky"), {0, 0}, {1080, 1920}, Color{1, 1, 1, 1});
    // The shelf holds the whole tray and the save box, its edge clear above both.
    UiFactory::Image(*screen, "Shelf", white, {0, -725}, {1080, 470}, SHELF).raycastTarget = false;
    // Groups the round's controls, so moving or hiding it affects them together.
    GameObject& rootUi = screen->CreateChild("Root");
    BuildTop(scene, rootUi);
    const Sprite face = Sprite::Of(ui, "button");
    UiFactory::Button(rootUi, "Btn_Revoke", face, Localization::T("game-undo"), {390, 800}, {230, 110}, 42,
                      nullptr);
    // A child of the screen and not of Root, so it stays when Root is hidden or moved. Its lower
    // edge is at 745; the hint button below it reaches up to 685, which leaves 60 units between
    // them.
    auto& setting = UiFactory::Button(*screen, "BtnSetting", face, Localization::T("main-setting"),
                                      {-390, 800}, {230, 110}, 42, nullptr);
    game.btnSetting = &setting.gameObject();
    PropsTemplates::BuildRotateButton(scene, rootUi, ROTATE_X, ROTATE_Y);
    BuildHintButton(rootUi, ui);
    ProgressTemplates::BuildNotices(scene, rootUi);
    return screen;
}

/// The month pages of the achievement pager; an unreadable list leaves the pager empty, the days
/// of the month are still shown.
std::vector<Modules::Achievement::Scripts::AchievementScrollData> AchievementPages(Scene& scene) {
    using Modules::Achievement::Scripts::AchievementScrollData;
    const auto text = scene.resources().LoadText("achievement_scroll_data");
    if (!text) {
        Log::Write("achievement_scroll_data: " + text.ErrorMessage());
        return {};
    }
    // Loading and parsing fail separately, and each logs its own message under the same resource
    // name, so the log tells a file that could not be loaded from one that could not be parsed.
    auto pages = JsonHelper::getJsonArray<AchievementScrollData>(text.Value());
    if (!pages) {
        Log::Write("achievement_scroll_data: " + pages.ErrorMessage());
        return {};
    }
    // Moves the list out of the result, which is about to be destroyed; without the move the pages
    // would be copied.
    return std::move(pages.Value());
}

}  // namespace

void ShellTemplates::Register(Scene& scene) {
    ProgressTemplates::Register(scene);
    scene.templates().Register("Main", [&scene] { return BuildMain(scene); });
    scene.templates().Register("Game", [&scene] { return BuildGame(scene); });
    RoundEndTemplates::Register(scene);
    RankTemplates::Register(scene);
    IntroductionTemplates::Register(scene);
    // A static hook, assigned and not added, so registering again replaces it. The rank code can
    // open the introduction without including the shell's window controllers.
    Modules::Rank::Scripts::Rank::openIntroduction = [] {
        Modules::Introduction::Scripts::IntroductionController::OnShow();
    };
    Modules::Rank::Scripts::Rank::showToast = [](const std::string& text) { ToastController::OnShow(text); };
    SettingTemplates::Register(scene);
    Modules::Achievement::Scripts::AchievementTemplates::Register(scene);
    // Asks WindowHost for the scene at the time of the call instead of capturing the one passed
    // in: this hook is static and can outlive that scene, unlike the builders above, which are
    // kept in the scene's own registry.
    Modules::Achievement::Scripts::AchievementScroll::getScrollData = [] {
        return AchievementPages(WindowHost::scene());
    };
}

}  // namespace Main
