#include "shell/RoundEndTemplates.h"

#include <memory>

#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "shell/Confirm.h"

namespace Main {

namespace {

using namespace Platform;

const Color INK = Color::FromRgb8(90, 52, 32);
const Color VEIL = Color::FromRgb8(30, 14, 28, 150);

std::unique_ptr<GameObject> WindowRoot(const char* name, const char* layer, int order) {
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName(layer);
    canvas.SetSortingOrder(order);
    return root;
}

/// A full-screen veil: it dims what lies under the window and takes the presses meant for it.
void Veil(GameObject& root, const Sprite& white) { UiFactory::Image(root, "Veil", white, {0, 0}, {1080, 1920}, VEIL); }

std::unique_ptr<GameObject> BuildConfirm(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    auto root = WindowRoot("Confirm", "UIWindow2", RoundEndTemplates::CONFIRM_ORDER);
    Veil(*root, Sprite::Of(ui, "white"));
    GameObject& panel = UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 40}, {860, 660}).gameObject();
    UiFactory::Text(panel, "Title", Localization::T("confirm-title"), {0, 220}, {760, 100}, 64, INK, true);
    Text& content = UiFactory::Text(panel, "Content", "", {0, 50}, {720, 220}, 46, INK);
    content.wrap = true;
    auto& confirm = root->AddComponent<Modules::Confirm::Scripts::Confirm>();
    confirm.main = &panel;
    confirm.content = &content;
    auto* c = &confirm;
    const Sprite face = Sprite::Of(ui, "button");
    UiFactory::Button(panel, "BtnCancel", face, Localization::T("common-cancel"), {-195, -200}, {340, 130}, 48,
                      [c] { c->OnCancel(); });
    UiFactory::Button(panel, "BtnConfirm", face, Localization::T("common-ok"), {195, -200}, {340, 130}, 48,
                      [c] { c->OnConfirm(); });
    return root;
}

}  // namespace

void RoundEndTemplates::Register(Scene& scene) {
    scene.templates().Register("Confirm", [&scene] { return BuildConfirm(scene); });
}

}  // namespace Main
