// Pictures on the window let presses through to the buttons they decorate, and the veil takes those meant for
// the round beneath; the rotate button is built into the game screen's layout by its caller.
#include "progress/PropsTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "progress/ArchiveValue.h"
#include "progress/PropsManager.h"
#include "progress/PropsUIWindow.h"

namespace Main {

namespace {

using namespace Platform;

// Builds the object trees for the props window and the rotate button, and hands their components
// the sprites and child objects they work with. Register only stores a builder; each time the
// template is asked for, BuildWindow creates root, veil and panel, then passes the panel to
// BuildCounts and BuildObtain, which fill in more of the PropsUIWindow pointers. BuildRotateButton
// needs no template and builds straight under the given parent. No click handlers are attached
// here: the components do that themselves.
const Color INK = Color::FromRgb8(90, 52, 32);
const Color INK_SOFT = Color::FromRgb8(122, 84, 60);
const Color CREAM = Color::FromRgb8(255, 244, 224);
// The alpha of 0.6 dims the round while leaving it visible behind the window.
const Color VEIL = Color(0.12f, 0.05f, 0.1f, 0.6f);

/// A picture that lets presses through.
Platform::Image& Picture(GameObject& parent, const std::string& name, const Sprite& sprite, Vector2 at,
                         Vector2 size) {
    Platform::Image& image = UiFactory::Image(parent, name, sprite, at, size);
    image.raycastTarget = false;
    return image;
}

// Both rows sit at the same spot, since PropsUIWindow::SetContent shows just one: the daily row
// while nothing has been taken today, the remaining row after that.
void BuildCounts(PropsUIWindow& window, GameObject& panel, const std::shared_ptr<const SpriteAtlas>& props) {
    // Read once, when the window is built. SetContent does not redraw this sentence, so a later
    // change of the maximum reaches it only in a newly built window.
    const int max = ArchiveValue::GetInt({"props", "max_day_free_props_count"});
    GameObject& daily = panel.CreateChild("DefaultCount");
    daily.SetLocalPosition({0, -120, 0});
    UiFactory::Text(daily, "Text",
                    StringFormat::Format(Localization::T("props-daily"), {std::to_string(max)}), {0, 0},
                    {760, 70}, 44, INK_SOFT);
    window.defaultCountLabel = &daily;

    GameObject& left = panel.CreateChild("RemainingCount");
    left.SetLocalPosition({0, -120, 0});
    window.remainingCountLabel = &left;
    UiFactory::Text(left, "Text", Localization::T("props-left"), {-150, 0}, {330, 70}, 44, INK_SOFT);
    Platform::Image& strip = Picture(left, "Image", Sprite::Of(props, "count_0"), {120, 0}, {300, 84});
    window.singleFreeCountImage = &strip;
    // Collects count_0, count_1 and so on until the atlas has no such sprite, so a vector index
    // equals the number in the picture's name. A gap in the numbering ends the list early: without
    // count_3, later pictures would not be loaded.
    for (int n = 0;; ++n) {
        Sprite sprite = Sprite::Of(props, "count_" + std::to_string(n));
        if (!sprite) break;
        window.SpriteFreeCount.push_back(sprite);
    }
}

// The glow shares the button's centre and is larger, 680 by 270 against 560 by 150, so it shows 60
// units on each side. The faces are stored on the window because SetContent swaps them as the
// state changes.
void BuildObtain(PropsUIWindow& window, GameObject& panel, const std::shared_ptr<const SpriteAtlas>& props) {
    GameObject& glow =
        Picture(panel, "Attention", Sprite::Of(props, "glow"), {0, -270}, {680, 270}).gameObject();
    window.attentionEffect = &glow;

    window.getFreeSprite = Sprite::Of(props, "get_free");
    window.getFreePressSprite = Sprite::Of(props, "get_free_press");
    window.getNowSprite = Sprite::Of(props, "get_now");
    window.getNowPressSprite = Sprite::Of(props, "get_now_press");
    window.collectedSprite = Sprite::Of(props, "collected");
    Platform::Image& face =
        UiFactory::Image(panel, "Btn_Obtain", window.getFreeSprite, {0, -270}, {560, 150});
    window.Btn_ObtainSprite = &face;
    window.Btn_Obtain = &face.gameObject().AddComponent<Platform::Button>();
    window.Btn_Obtain->pressedScale = 0.96f;
    window.Txt_Obtain = &UiFactory::Text(face.gameObject(), "Text", Localization::T("props-get-free"), {0, 4},
                                         {520, 110}, 50, Color::FromRgb8(255, 255, 255), true);

    // The time is a placeholder that SetContent overwrites before the window shows. The label is a
    // child of the countdown text, so hiding that one object hides both.
    Platform::Text& tick =
        UiFactory::Text(panel, "Txt_Tick", "01:00:00", {0, -445}, {600, 64}, 46, INK, true);
    UiFactory::Text(tick.gameObject(), "Label", Localization::T("props-next-free"), {0, 56}, {700, 50}, 36,
                    INK_SOFT);
    window.Txt_Tick = &tick;
}

// The caller owns the returned tree. The window component keeps plain pointers to objects inside
// that same tree, so they stay valid only while those children exist.
std::unique_ptr<GameObject> BuildWindow(Scene& scene) {
    auto& cache = UIResourceLoadManager::Instance(scene);
    const auto ui = cache.GetSpriteAtlas("ui");
    const auto props = cache.GetSpriteAtlas("props");
    auto root = std::make_unique<GameObject>("PropsUIWindow");
    root->AddComponent<Canvas>().SetSortingOrder(10);
    // The veil takes the presses meant for the round beneath.
    UiFactory::Image(*root, "Veil", Sprite::Of(ui, "white"), {0, 0}, {1080, 1920}, VEIL);
    // Added before the panel's contents so the helpers can fill in its fields. Its Awake wires
    // only the buttons whose pointers are set, so it has to run after this function has finished.
    auto& window = root->AddComponent<PropsUIWindow>();
    GameObject& panel =
        UiFactory::Image(*root, "Main", Sprite::Of(ui, "panel"), {0, 30}, {880, 1100}).gameObject();
    window.main = &panel;
    UiFactory::Text(panel, "Title", Localization::T("props-title"), {0, 450}, {700, 100}, 68, INK, true);
    window.Btn_Close = &UiFactory::Image(panel, "Btn_Close", Sprite::Of(props, "close"), {370, 480}, {96, 96})
                            .gameObject()
                            .AddComponent<Platform::Button>();
    window.Btn_Close->pressedScale = 0.92f;

    Picture(panel, "Prop", Sprite::Of(props, "prop"), {0, 225}, {220, 220});
    GameObject& badge =
        Picture(panel, "Owned", Sprite::Of(props, "badge"), {120, 140}, {150, 58}).gameObject();
    window.Txt_PropsCount =
        &UiFactory::Text(badge, "Txt_PropsCount", "0", {0, 0}, {150, 58}, 40, CREAM, true);
    Platform::Text& tip =
        UiFactory::Text(panel, "Tip", Localization::T("props-tip"), {0, 30}, {720, 130}, 40, INK_SOFT);
    // Lets a long translation break within the 720-unit box instead of running past it.
    tip.wrap = true;
    BuildCounts(window, panel, props);
    BuildObtain(window, panel, props);
    return root;
}

}  // namespace

// The builder holds the scene by reference, so it must not be called once the scene is gone.
void PropsTemplates::Register(Scene& scene) {
    scene.templates().Register("PropsUIWindow", [&scene] { return BuildWindow(scene); });
}

// The counter is a child of the rotate button and the plus sign a child of the counter, so moving
// or hiding the rotate button takes all three along. The manager gets only its two faces here; its
// button and text pointers are not set by this function.
GameObject& PropsTemplates::BuildRotateButton(Scene& scene, GameObject& parent, float x, float y) {
    const auto props = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("props");
    Platform::Image& face =
        UiFactory::Image(parent, "Btn_Rotate", Sprite::Of(props, "rotate_off"), {x, y}, {150, 150});
    face.gameObject().AddComponent<Platform::Button>().pressedScale = 0.93f;
    // Made with UiFactory::Image rather than Picture, because Picture turns off raycastTarget and
    // this badge carries a button. At -160 its right edge is at -85, 10 units clear of the rotate
    // button's left edge at -75.
    GameObject& counter =
        UiFactory::Image(face.gameObject(), "Btn_Props", Sprite::Of(props, "badge"), {-160, 0}, {150, 58})
            .gameObject();
    counter.AddComponent<Platform::Button>();
    // Shifted left to leave room for the plus sign, which spans 22 to 74 inside a badge that ends
    // at 75.
    UiFactory::Text(counter, "Txt_PropsCount", "0", {-22, 0}, {90, 58}, 40, CREAM, true);
    UiFactory::Image(counter, "Btn_Add", Sprite::Of(props, "plus"), {48, 0}, {52, 52})
        .gameObject()
        .AddComponent<Platform::Button>();
    auto& manager = face.gameObject().AddComponent<PropsManager>();
    manager.rotateOffSprite = Sprite::Of(props, "rotate_off");
    manager.rotateOnSprite = Sprite::Of(props, "rotate_on");
    return face.gameObject();
}

}  // namespace Main
