// Each window sits over a veil that dims the round and takes the presses meant for it; the game-end panel
// keeps its middle free for the board preview, between the score and the buttons.
#include "shell/RoundEndTemplates.h"

#include <memory>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "shell/BoardPreview.h"
#include "shell/Confirm.h"
#include "shell/GameEnd.h"

namespace Main {

namespace {

using namespace Platform;

const Color INK = Color::FromRgb8(90, 52, 32);
// An alpha of 150 out of 255, about 59 percent, so the finished round stays visible behind the
// window.
const Color VEIL = Color::FromRgb8(30, 14, 28, 150);
const Color HONEY = Color::FromRgb8(243, 168, 47);
const Color SOFT_INK = Color::FromRgb8(90, 52, 32, 190);
const Color CORAL = Color::FromRgb8(242, 85, 94);

// Gives a window its own canvas, so its layer and order place it as a whole among the other
// windows. The caller receives sole ownership.
std::unique_ptr<GameObject> WindowRoot(const char* name, const char* layer, int order) {
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName(layer);
    canvas.SetSortingOrder(order);
    return root;
}

/// A full-screen veil: it dims what lies under the window and takes the presses meant for it.
void Veil(GameObject& root, const Sprite& white) {
    // A plain white sprite takes on the tint unchanged. The image keeps its default as a press
    // target; switching that off would let presses reach the round.
    UiFactory::Image(root, "Veil", white, {0, 0}, {1080, 1920}, VEIL);
}

// Builds the question window with an empty content text, since the question differs from one use
// to the next. The component gets the panel and the text, and the two buttons call back into it.
std::unique_ptr<GameObject> BuildConfirm(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    // The upper window layer, while the game-end window uses "UIWindow", so a question can be put
    // over the end of a round.
    auto root = WindowRoot("Confirm", "UIWindow2", RoundEndTemplates::CONFIRM_ORDER);
    Veil(*root, Sprite::Of(ui, "white"));
    GameObject& panel =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 40}, {860, 660}).gameObject();
    UiFactory::Text(panel, "Title", Localization::T("confirm-title"), {0, 220}, {760, 100}, 64, INK, true);
    // The box spans y -60 to 160, between the title's lower edge at 170 and the buttons' upper
    // edge at -135. Text that wraps beyond 220 units of height would run towards them.
    Text& content = UiFactory::Text(panel, "Content", "", {0, 50}, {760, 220}, 44, INK);
    content.wrap = true;
    auto& confirm = root->AddComponent<Modules::Confirm::Scripts::Confirm>();
    confirm.main = &panel;
    confirm.content = &content;
    auto* c = &confirm;
    const Sprite face = Sprite::Of(ui, "button");
    // Centres at -195 and 195 with a width of 340 leave 50 units between the two buttons and keep
    // both inside the 860-wide panel.
    UiFactory::Button(panel, "BtnCancel", face, Localization::T("common-cancel"), {-195, -200}, {340, 130},
                      48, [c] { c->OnCancel(); });
    UiFactory::Button(panel, "BtnConfirm", face, Localization::T("common-ok"), {195, -200}, {340, 130}, 48,
                      [c] { c->OnConfirm(); });
    return root;
}

// Prepares the star burst but does not start it: the object is left inactive and the emitter does
// not play on awake. The GameEnd component gets the pointer through which it can be run.
void NewRecordEffect(GameObject& parent, const std::shared_ptr<const SpriteAtlas>& fx,
                     Modules::Game::Scripts::GameEnd& end) {
    GameObject& o = parent.CreateChild("ParticleNewRecord");
    o.SetLocalPosition({0, 520, 0});
    auto& burst = o.AddComponent<ParticleEmitter>();
    burst.sprite = Sprite::Of(fx, "star");
    burst.SetSortingLayerName("UIWindow2");
    // One below the question window on the same layer, so the stars fly over the game-end panel
    // but stay under a question.
    burst.SetSortingOrder(RoundEndTemplates::CONFIRM_ORDER - 1);
    burst.playOnAwake = false;
    burst.duration = 1.6f;
    burst.lifetime = {0.9f, 1.5f};
    burst.speed = {3.0f, 7.0f};
    burst.size = {0.25f, 0.55f};
    burst.spin = {-180.0f, 180.0f};
    burst.gravity = 5.0f;
    burst.spreadDegrees = 150.0f;
    burst.endSizeFactor = 0.4f;
    // Each pair is a start time in seconds and a number of stars, 85 in all. The last burst, at
    // 0.9, must start within the duration of 1.6; its longest-lived stars end at about 0.9 + 1.5 =
    // 2.4 seconds.
    burst.bursts = {{0.0f, 40}, {0.45f, 25}, {0.9f, 20}};
    burst.startColor = Color::FromRgb8(255, 215, 102);
    // The end colour has alpha 0, so stars fade out rather than vanish at the end of their life.
    burst.endColor = Color::FromRgb8(242, 85, 94, 0);
    end.particleNewRecord = &burst;
    o.SetActive(false);
}

// Builds the panel with its optional parts in place and stores pointers to them in GameEnd, which
// can then choose what to show. The record banner, the hint text and the star burst start
// inactive.
std::unique_ptr<GameObject> BuildGameEnd(Scene& scene) {
    auto& cache = UIResourceLoadManager::Instance(scene);
    const auto ui = cache.GetSpriteAtlas("ui");
    auto root = WindowRoot("GameEnd", "UIWindow", 100);
    Veil(*root, Sprite::Of(ui, "white"));
    auto& end = root->AddComponent<Modules::Game::Scripts::GameEnd>();
    // The board preview fills the middle of the panel, between the score and the buttons.
    GameObject& panel =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 10}, {980, 1660}).gameObject();
    end.main = &panel;
    UiFactory::Text(panel, "Title", Localization::T("game-end-title"), {0, 720}, {900, 110}, 76, INK, true);
    UiFactory::Text(panel, "ScoreLabel", Localization::T("game-end-score"), {0, 625}, {700, 60}, 40,
                    SOFT_INK);
    end.textScore = &UiFactory::Text(panel, "TextScore", "0", {0, 530}, {900, 130}, 120, HONEY, true);
    // Overlaps the score's corner of the panel at a tilt, like a stamp. It is hidden below until a
    // result calls for it.
    GameObject& banner = UiFactory::Text(panel, "NewRecord", Localization::T("game-end-new-record"),
                                         {250, 610}, {380, 70}, 46, CORAL, true)
                             .gameObject();
    banner.SetLocalRotation(12.0f);
    end.newRecord = &banner;
    banner.SetActive(false);
    // Left-aligned from x = -320, while the rank value starts at -40. A translated label wider
    // than 280 units would therefore run into the number.
    Text& rankLabel = UiFactory::Text(panel, "RankLabel", Localization::T("game-end-rank"), {-70, 420},
                                      {500, 60}, 40, SOFT_INK);
    rankLabel.alignment = TextAnchor::MIDDLE_LEFT;
    end.rankingLabel = &rankLabel.gameObject();
    end.textRanking = &UiFactory::Text(panel, "TextRanking", "", {110, 420}, {300, 60}, 44, INK, true);
    end.textRanking->alignment = TextAnchor::MIDDLE_LEFT;
    // Shares the row at y = 420 with the rank label and value, so showing it together with them
    // would print one over the other.
    end.textHints = &UiFactory::Text(panel, "TextHints", "", {0, 420}, {500, 60}, 40, SOFT_INK);
    end.textHints->gameObject().SetActive(false);

    auto* e = &end;
    const Sprite face = Sprite::Of(ui, "button");
    // The upper edge is at -390 + 75 = -315 and the rank row ends at 390, which leaves about 705
    // units of height for the board preview.
    auto& revive = UiFactory::Button(panel, "BtnResurgence", face, Localization::T("game-end-revive"),
                                     {0, -390}, {640, 150}, 60, [e] { e->CallBackOnResurgence(); });
    end.buttonResurgence = &revive.gameObject();
    // A child of the button, so it disappears with it. Its y is relative to the button: -110 puts
    // it at -500 on the panel, just under the button's edge at -465.
    UiFactory::Text(revive.gameObject(), "Tip", Localization::T("game-end-revive-tip"), {0, -110}, {880, 60},
                    34, SOFT_INK);
    // Taken from GameEnd rather than written here, so the layout and the component share one
    // height for these buttons.
    const float y = Modules::Game::Scripts::GameEnd::BUTTONS_Y;
    end.buttonHome = &UiFactory::Button(panel, "BtnHome", face, Localization::T("game-end-home"), {-225, y},
                                        {400, 140}, 52, [e] { e->CallBackOnHome(); })
                          .gameObject();
    end.buttonRestart = &UiFactory::Button(panel, "BtnRestart", face, Localization::T("game-end-restart"),
                                           {225, y}, {400, 140}, 52, [e] { e->CallBackOnRestart(); })
                             .gameObject();
    NewRecordEffect(panel, cache.GetSpriteAtlas("fx"), end);
    return root;
}

// Unlike the two windows, this root gets no canvas, layer or veil here; it carries only the
// preview component.
std::unique_ptr<GameObject> BuildBoardPreview() {
    auto root = std::make_unique<GameObject>("BoardPreview");
    root->AddComponent<Modules::Game::Scripts::BoardPreview>();
    return root;
}

}  // namespace

// The names are the keys the templates are instantiated by. The preview's builder captures nothing
// because it needs neither the scene nor an atlas; the other two keep a reference to the scene.
void RoundEndTemplates::Register(Scene& scene) {
    scene.templates().Register("Confirm", [&scene] { return BuildConfirm(scene); });
    scene.templates().Register("GameEnd", [&scene] { return BuildGameEnd(scene); });
    scene.templates().Register("BoardPreview", [] { return BuildBoardPreview(); });
}

}  // namespace Main
