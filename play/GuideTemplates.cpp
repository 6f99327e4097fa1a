// The overlay hangs under the tray manager but holds world points, so its origin is put on the camera's; the
// fingers are placed by their tip, which sits at a fixed offset in the hand's picture.
#include "play/GuideTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "play/BlockSprites.h"
#include "play/Guide4.h"
#include "play/NewbGuideManager.h"

using Main::UiFactory;
using Platform::Color;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

const Color INK = Color::FromRgb8(90, 52, 32);
// Shared by the guide's mask and the closing window's veil; the alpha of 0.62 lets what lies
// beneath show through.
const Color DIM = Color(0.1f, 0.04f, 0.08f, 0.62f);

/// The hand's picture puts its fingertip this far from the picture's centre (world units).
constexpr Vector3 TIP_IN_PICTURE{-0.18f, 0.94f, 0.0f};

// Builds two nested objects: the outer finger is what the manager moves, shows and hides, and the
// inner hand carries the picture, shifted so that the fingertip lands at tip relative to the outer
// point. Sliding code can therefore ignore the picture's shape.
GameObject& Finger(Platform::Scene& s, GameObject& parent, const char* name, Vector3 tip) {
    GameObject& finger = parent.CreateChild(name);
    GameObject& hand = finger.CreateChild("Hand");
    // For FORCE_TIP the hand's centre goes to (-0.6 + 0.18, 1.6 - 0.94) = (-0.42, 0.66); adding
    // the fingertip's place in the picture gives (-0.6, 1.6) again.
    hand.SetLocalPosition(tip - TIP_IN_PICTURE);
    auto& sprite = hand.AddComponent<Platform::SpriteRenderer>();
    sprite.SetSprite(BlockSprites::Named(s, "fx", "finger"));
    sprite.SetSortingLayerName("Block");
    sprite.SetSortingOrder(GuideTemplates::FINGER_ORDER);
    finger.SetActive(false);
    return finger;
}

// The text is made a child of its bubble image, and the manager relies on that: it shows, hides
// and moves a hint through the text's parent. Returning the text is therefore enough to reach
// both.
Platform::Text& Bubble(GameObject& canvas, const Platform::Sprite& face, const char* name, Vector2 centre,
                       Vector2 size, float fontSize) {
    GameObject& bubble =
        UiFactory::Image(canvas, std::string(name) + "Bubble", face, centre, size).gameObject();
    bubble.GetComponent<Platform::Image>()->raycastTarget = false;
    // The text box is smaller than the bubble to leave a margin: a bubble of 1000 by 170 holds a
    // text of 940 by 146.
    Platform::Text& text =
        UiFactory::Text(bubble, name, "", {0, 0}, {size.x - 60, size.y - 24}, fontSize, INK, true);
    text.wrap = true;
    bubble.SetActive(false);
    return text;
}

// Builds the whole overlay as a detached tree and hands its ownership to the caller. The manager's
// fields are plain pointers into this same tree, and its Awake reads them, so they must be filled
// before Awake runs.
std::unique_ptr<GameObject> Overlay(Platform::Scene& s, Vector3 managerPosition) {
    const auto ui = Platform::UIResourceLoadManager::Instance(s).GetSpriteAtlas("ui");
    auto root = std::make_unique<GameObject>("NewbGuideManager");
    // Beneath the tray manager, but its points are world points: its origin is the camera's.
    root->SetLocalPosition({-managerPosition.x, -managerPosition.y, 0.0f});
    auto& guide = root->AddComponent<NewbGuideManager>();

    GameObject& mask = root->CreateChild("Mask");
    auto& maskCanvas = mask.AddComponent<Platform::Canvas>();
    // Over the board and the placed cells, under the pieces the guide lifts above it.
    maskCanvas.SetSortingLayerName("Default");
    maskCanvas.SetSortingOrder(GuideTemplates::MASK_ORDER);
    // The dimming picture takes no raycasts, so the pieces under it can still be dragged during a
    // forced step.
    UiFactory::Image(mask, "Dim", Platform::Sprite::Of(ui, "white"), {0, 0}, {1080, 1920}, DIM)
        .raycastTarget = false;
    guide.mask = &mask;

    guide.guideForceFinger = &Finger(s, *root, "GuideForceFinger", GuideTemplates::FORCE_TIP);
    // The button fingers touch their button's lower edge, so its label stays readable.
    guide.guideSettingFinger = &Finger(s, *root, "GuideSettingFinger", GuideTemplates::BUTTON_TIP);
    // With a zero tip the fingertip lies exactly on the finger's own point, so the positions given
    // to SlideSaveBoxFinger are where it touches.
    guide.guideSaveBoxFinger = &Finger(s, *root, "GuideSaveBoxFinger", {});
    guide.guideRotateFinger = &Finger(s, *root, "GuideRotateFinger", GuideTemplates::BUTTON_TIP);
    guide.guideNoFitFinger = &Finger(s, *root, "GuideNoFitFinger", GuideTemplates::BUTTON_TIP);

    GameObject& layer = root->CreateChild("UI");
    auto& canvas = layer.AddComponent<Platform::Canvas>();
    canvas.SetSortingLayerName("Block");
    canvas.SetSortingOrder(GuideTemplates::TEXT_ORDER);
    const auto bubble = Platform::Sprite::Of(ui, "item");
    guide.forceOrSettingText =
        &Bubble(layer, bubble, "ForceOrSettingText", {0, NewbGuideManager::FORCE_TEXT_Y}, {1000, 170}, 50);
    // This bubble and the next two share one place under the board; they don't cover each other
    // because Move closes the other optional hints before it shows a new one.
    guide.saveBoxText =
        &Bubble(layer, bubble, "SaveBoxText", {0, NewbGuideManager::HINT_TEXT_Y}, {1000, 130}, 44);
    guide.rotateText =
        &Bubble(layer, bubble, "RotateText", {0, NewbGuideManager::HINT_TEXT_Y}, {1000, 130}, 44);
    guide.noFitText =
        &Bubble(layer, bubble, "NoFitText", {0, NewbGuideManager::HINT_TEXT_Y}, {1000, 130}, 44);
    // No click action is given here; NewbGuideManager::Awake binds it to Skip through the
    // skipButton field.
    auto& skip = UiFactory::Button(layer, "BtnSkip", Platform::Sprite::Of(ui, "button"),
                                   Main::Localization::T("guide-skip"), {390, 800}, {230, 110}, 46, nullptr);
    guide.skipButton = &skip.gameObject();
    return root;
}

// Builds the closing window as a detached tree owned by the caller. It is not hidden here;
// Guide4Controller does that right after instantiating it.
std::unique_ptr<GameObject> Closing(Platform::Scene& s) {
    const auto ui = Platform::UIResourceLoadManager::Instance(s).GetSpriteAtlas("ui");
    auto root = std::make_unique<GameObject>("Guide4");
    auto& canvas = root->AddComponent<Platform::Canvas>();
    canvas.SetSortingLayerName("UIWindow");
    // A full-screen veil: it takes the presses meant for the board underneath.
    UiFactory::Image(*root, "Veil", Platform::Sprite::Of(ui, "white"), {0, 0}, {1080, 1920}, DIM);
    GameObject& panel =
        UiFactory::Image(*root, "Panel", Platform::Sprite::Of(ui, "panel"), {0, 40}, {900, 860}).gameObject();
    // Three stars in a shallow arch: the outer two at x -150 and 150, y 290, size 110, and the
    // middle one at x 0, y 320, size 150.
    for (int i = -1; i <= 1; ++i)
        UiFactory::Image(panel, "Star", Platform::Sprite::Of(ui, "star"),
                         {i * 150.0f, 290.0f + (i == 0 ? 30 : 0)},
                         i == 0 ? Vector2{150, 150} : Vector2{110, 110});
    UiFactory::Text(panel, "Title", Main::Localization::T("guide-finish-title"), {0, 130}, {800, 110}, 76,
                    INK, true);
    Platform::Text& body =
        UiFactory::Text(panel, "Text", Main::Localization::T("guide-finish"), {0, -50}, {760, 220}, 50, INK);
    body.wrap = true;
    auto& start = UiFactory::Button(panel, "BtnStart", Platform::Sprite::Of(ui, "button"),
                                    Main::Localization::T("guide-start"), {0, -290}, {480, 150}, 60, nullptr);
    auto& window = root->AddComponent<Guide4>();
    // Only the panel scales in; the veil is its sibling, so it covers the full screen from the
    // first frame.
    window.panel = &panel;
    window.btnStart = &start.gameObject();
    return root;
}

}  // namespace

// Registers two factories that build a fresh tree on each call. They keep a pointer to the scene,
// which must outlive them, and a copy of managerPosition taken now, so a tray manager moved later
// would no longer match the overlay's origin.
void GuideTemplates::Register(Platform::Scene& scene, Vector3 managerPosition) {
    Platform::Scene* s = &scene;
    scene.templates().Register("NewbGuideManager",
                               [s, managerPosition] { return Overlay(*s, managerPosition); });
    scene.templates().Register("Guide4", [s] { return Closing(*s); });
}
