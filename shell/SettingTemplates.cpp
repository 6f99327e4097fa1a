// Both windows sit over a veil that takes every press, so nothing under them reacts; every on/off row uses
// the same sliding switch, whose knob carries a groove so its tilt reads as a turn.
#include "shell/SettingTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "shell/Setting.h"
#include "shell/SettingToggle.h"
#include "shell/Test.h"

namespace Main {

namespace {

using namespace Platform;
using Modules::Settings::Scripts::Setting;
using Modules::Settings::Scripts::SettingToggle;

// Builds the object trees of the settings window and the debug panel in code and wires their
// buttons to the Setting and Test components. Register stores one builder per window; each builder
// makes a root with canvas and veil, adds the panel, attaches the component to the root and fills
// its pointers with the parts it creates. Both windows share the same row and switch helpers, so a
// change to those shows in both. The components read these pointers later, which is why a builder
// must fill them before it hands the root over.
const Color INK = Color::FromRgb8(90, 52, 32);
const Color GROOVE = Color::FromRgb8(216, 194, 168);
const Color VEIL = Color(0.12f, 0.05f, 0.1f, 0.6f);
// The knob is 84 wide and its centre moves to 50 either side of the middle, so it reaches 92 of
// the track's half-width of 100. Changing either size or SettingToggle::KNOB_X needs the other
// checked.
constexpr Vector2 TRACK{200, 96};
constexpr Vector2 KNOB{84, 84};

// The order ranks windows within the "UIWindow" layer: the debug panel, at 10, lies over the
// settings at 0. The caller owns the returned tree.
std::unique_ptr<GameObject> WindowRoot(const char* name, int order) {
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName("UIWindow");
    canvas.SetSortingOrder(order);
    // Takes every press, so nothing under the window reacts while it is open.
    UiFactory::Image(*root, "Veil", Sprite(), {0, 0}, {1080, 1920}, VEIL);
    return root;
}

/// A sliding switch: the track, its lit face shown while on, and the knob.
SettingToggle& Switch(GameObject& parent, const std::string& name, Vector2 centre,
                      const std::shared_ptr<const SpriteAtlas>& ui) {
    // The track carries the Toggle and is the part that takes presses; the lit face, knob and
    // groove laid over it give up theirs so a tap anywhere on the switch reaches it.
    GameObject& track =
        UiFactory::Image(parent, name, Sprite::Of(ui, "toggle_off"), centre, TRACK).gameObject();
    Image& on = UiFactory::Image(track, "On", Sprite::Of(ui, "toggle_on"), {0, 0}, TRACK);
    on.raycastTarget = false;
    // Starts at the off position. SettingToggle::OnSwitch slides it along x only, so the height
    // set here stays.
    Image& knob =
        UiFactory::Image(track, "Knob", Sprite::Of(ui, "toggle_knob"), {-SettingToggle::KNOB_X, 0}, KNOB);
    knob.raycastTarget = false;
    // A groove across the knob, so its tilt reads as a turn.
    UiFactory::Image(knob.gameObject(), "Groove", Sprite::Of(ui, "white"), {0, 0}, {8, 40}, GROOVE)
        .raycastTarget = false;
    auto& toggle = track.AddComponent<Toggle>();
    toggle.checkmark = &on.gameObject();
    // Sits beside the Toggle and needs its pointer before Awake, where it subscribes to value
    // changes; without it a tap would flip the state but leave the knob where it was.
    auto& setting = track.AddComponent<SettingToggle>();
    setting.toggle = &toggle;
    setting.checkedButton = &knob.gameObject();
    return setting;
}

/// A row of the panel: a label on the left and a switch on the right.
SettingToggle& SwitchRow(GameObject& panel, const std::string& name, const std::string& label, float y,
                         const std::shared_ptr<const SpriteAtlas>& ui) {
    // The row is 780 wide, so it ends at 390 from its centre; the switch, centred at 250 and 200
    // wide, ends at 350 and keeps 40 units of margin.
    GameObject& row = UiFactory::Image(panel, name, Sprite::Of(ui, "item"), {0, y}, {780, 140}).gameObject();
    UiFactory::Text(row, "Label", label, {-90, 0}, {540, 100}, 52, INK, true).alignment =
        TextAnchor::MIDDLE_LEFT;
    return Switch(row, "Toggle", {250, 0}, ui);
}

/// The settings' second page, in place of the first while shown: the access options and the keys.
void BuildAccessPage(GameObject& root, Setting& setting, const std::shared_ptr<const SpriteAtlas>& ui) {
    const Sprite face = Sprite::Of(ui, "button");
    // The same size and place as the first page, so swapping the two by activation looks like one
    // panel changing its content. It is built active; Setting::Awake hides it.
    GameObject& page =
        UiFactory::Image(root, "Access", Sprite::Of(ui, "panel"), {0, 0}, {900, 1300}).gameObject();
    UiFactory::Text(page, "Title", Localization::T("setting-access"), {0, 550}, {700, 110}, 72, INK, true);
    // Rows are 140 high and stand 150 apart, which leaves 10 units between them.
    setting.toggleReduceMotion =
        &SwitchRow(page, "ItemReduceMotion", Localization::T("setting-reduce-motion"), 400, ui);
    setting.toggleColourBlind =
        &SwitchRow(page, "ItemColourBlind", Localization::T("setting-colour-blind"), 250, ui);
    setting.toggleLargeTray =
        &SwitchRow(page, "ItemLargeTray", Localization::T("setting-large-tray"), 100, ui);
    UiFactory::Text(page, "KeysTitle", Localization::T("setting-keys-title"), {0, -20}, {700, 70}, 46, INK,
                    true);
    // One text a line: the table's text keeps its lines apart with newlines.
    GameObject& keys = page.CreateChild("Keys");
    // Lines are placed downwards from here, 62 units apart. The fifth ends at -362, above the back
    // button's top edge at -400; a sixth would end at -424 and run into it.
    keys.SetLocalPosition({0, -85, 0});
    const std::string lines = Localization::T("setting-keys");
    float y = 0;
    // The <= lets a final empty piece through. For "a\nb", size 3, the first pass takes "a" and
    // moves from to 2, the second takes "b" and moves it to 4, which ends the loop. An empty text
    // gives one empty line, and a trailing newline adds one.
    for (std::size_t from = 0; from <= lines.size(); y -= 62) {
        // With no newline left, find returns npos, the largest size_t, and min turns that into the
        // end of the text.
        const std::size_t to = std::min(lines.find('\n', from), lines.size());
        UiFactory::Text(keys, "Line", lines.substr(from, to - from), {0, y}, {780, 58}, 36, INK);
        from = to + 1;
    }
    Setting* s = &setting;
    UiFactory::Button(page, "BtnBack", face, Localization::T("common-back"), {0, -470}, {480, 140}, 54,
                      [s] { s->OnShowAccess(false); });
    setting.access = &page;
}

std::unique_ptr<GameObject> BuildSetting(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    const Sprite face = Sprite::Of(ui, "button");
    auto root = WindowRoot("Setting", 0);
    GameObject& main =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 0}, {900, 1300}).gameObject();
    UiFactory::Text(main, "Title", Localization::T("setting-title"), {0, 550}, {700, 110}, 72, INK, true);

    // The component is added before its fields are filled, and Setting::Awake dereferences the
    // toggles, so Awake has to run after this builder has finished.
    auto& setting = root->AddComponent<Setting>();
    setting.main = &main;
    setting.toggleMusic = &SwitchRow(main, "ItemMusic", Localization::T("setting-music"), 380, ui);
    setting.toggleSound = &SwitchRow(main, "ItemSound", Localization::T("setting-sound"), 225, ui);
    setting.toggleVibration = &SwitchRow(main, "ItemVibration", Localization::T("setting-vibration"), 70, ui);

    // The buttons keep this raw pointer. It stays valid when root is returned, since moving the
    // unique_ptr does not move the objects, and the component lives on the root above the buttons.
    Setting* s = &setting;
    // From here down the parts are spaced by hand: this pair spans -25 to -155, the next row -185
    // to -315, the access button -350 to -460 and the close button -490 to -620, with the panel's
    // edge at -650. A taller button has to take its room from these gaps.
    UiFactory::Button(main, "BtnRank", face, Localization::T("setting-rank"), {-200, -90}, {380, 130}, 48,
                      [s] { s->OnShowRank(); });
    UiFactory::Button(main, "BtnAchievement", face, Localization::T("setting-achievement"), {200, -90},
                      {380, 130}, 48, [s] { s->OnShowAchievement(); });

    // An empty parent for home and restart, so Setting::OnShow switches both with one call.
    GameObject& gameButtons = main.CreateChild("GameButtons");
    gameButtons.SetLocalPosition({0, -250, 0});
    UiFactory::Button(gameButtons, "BtnHome", face, Localization::T("setting-home"), {-200, 0}, {380, 130},
                      48, [s] { s->CallBackOnHome(); });
    UiFactory::Button(gameButtons, "BtnRestart", face, Localization::T("setting-restart"), {200, 0},
                      {380, 130}, 48, [s] { s->CallBackOnRestart(); });
    setting.gameButtons = &gameButtons;
    // Shares the place of the home and restart pair at -250. Setting::OnShow activates one and
    // hides the other, so they never overlap on screen.
    setting.itemTeaching = &UiFactory::Button(main, "ItemTeaching", face, Localization::T("setting-teaching"),
                                              {0, -250}, {780, 130}, 48, [s] { s->OnTeaching(); })
                                .gameObject();

    UiFactory::Button(main, "BtnAccess", face, Localization::T("setting-access"), {0, -405}, {780, 110}, 46,
                      [s] { s->OnShowAccess(true); });
    UiFactory::Button(main, "BtnClose", face, Localization::T("common-close"), {0, -555}, {480, 130}, 54,
                      [s] { s->OnClose(); });
    // Hangs the second page on the root beside Main, not inside it, because Setting::OnShowAccess
    // hides Main while the page is shown.
    BuildAccessPage(*root, setting, ui);
    return root;
}

std::unique_ptr<GameObject> BuildTest(Scene& scene) {
    using Modules::Main::Scripts::Test;
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    const Sprite face = Sprite::Of(ui, "button");
    auto root = WindowRoot("Test", 10);
    GameObject& main =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 0}, {900, 1160}).gameObject();
    UiFactory::Text(main, "Title", Localization::T("debug-title"), {0, 480}, {700, 110}, 68, INK, true);

    auto& test = root->AddComponent<Test>();
    test.main = &main;
    GameObject& values =
        UiFactory::Image(main, "Values", Sprite::Of(ui, "item"), {0, 270}, {780, 220}).gameObject();
    // Created without text; the component receives the pointer to write through.
    test.textShowBanner = &UiFactory::Text(values, "TextShowBanner", "", {0, 45}, {700, 80}, 44, INK);
    test.textShowBanner->alignment = TextAnchor::MIDDLE_LEFT;
    test.textInterstitialAdInterval =
        &UiFactory::Text(values, "TextInterstitialAdInterval", "", {0, -45}, {700, 80}, 44, INK);
    test.textInterstitialAdInterval->alignment = TextAnchor::MIDDLE_LEFT;

    Test* t = &test;
    // Puts the amount into the translated label. Each button passes the same constant to its label
    // and to its action, so changing the constant keeps the two in step.
    const auto step = [](const char* key, std::int64_t amount) {
        return StringFormat::Format(Localization::T(key), {std::to_string(amount)});
    };
    UiFactory::Button(main, "BtnScoreTotal", face, step("debug-add-total", Test::SCORE_TOTAL_STEP),
                      {-200, 50}, {380, 130}, 40, [t] { t->IncrScoreTotal(Test::SCORE_TOTAL_STEP); });
    UiFactory::Button(main, "BtnScoreHighest", face, step("debug-add-highest", Test::SCORE_HIGHEST_STEP),
                      {200, 50}, {380, 130}, 40, [t] { t->IncrScoreHighest(Test::SCORE_HIGHEST_STEP); });
    test.toggleBlock = &SwitchRow(main, "ItemBlock", Localization::T("debug-toggle-block"), -140, ui);

    UiFactory::Button(main, "BtnClose", face, Localization::T("common-close"), {0, -400}, {480, 140}, 54,
                      [t] { t->OnClose(); });
    return root;
}

}  // namespace

void SettingTemplates::Register(Scene& scene) {
    // The builders hold the scene by reference and are kept in that scene's own registry; the
    // reference must still be valid whenever one runs.
    scene.templates().Register("Setting", [&scene] { return BuildSetting(scene); });
    scene.templates().Register("Test", [&scene] { return BuildTest(scene); });
}

}  // namespace Main
