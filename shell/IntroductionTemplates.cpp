// The introduction's root takes every press meant for the screen beneath; the toast's does not, since it is a
// message rather than a window, and its pages are built one page width apart on the sliding strip.
#include "shell/IntroductionTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "shell/Introduction.h"
#include "shell/Toast.h"

namespace Main {

namespace {

using namespace Platform;
using Modules::Introduction::Scripts::Introduction;

// The fourth argument is the alpha, opaque when left out. The veil's 200 of 255 is about 78
// percent, so the screen beneath stays faintly visible.
const Color CREAM = Color::FromRgb8(255, 244, 224);
const Color INK = Color::FromRgb8(90, 52, 32);
const Color SOFT_INK = Color::FromRgb8(90, 52, 32, 140);
const Color VEIL = Color::FromRgb8(40, 22, 36, 200);
const Color TOAST = Color::FromRgb8(92, 52, 40, 240);

// The caller owns the root until it hands it back. Returning the pointer moves only the ownership,
// not the object, so references taken to the root while building stay good.
std::unique_ptr<GameObject> CanvasRoot(const char* name, const char* layer, int order) {
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName(layer);
    canvas.SetSortingOrder(order);
    return root;
}

// Fetched once per build and passed to each page helper. BuildIntroduction fills it by position,
// so the order of the fields matters.
struct Atlases {
    std::shared_ptr<const SpriteAtlas> ui, block, trophy;
};

// The index counts from 0 but the object's name from 1: index 2 makes "Page3" at x = 2160. OnStep
// moves the strip to 1080 - step * 1080, which is -2160 at step 3 and centres that page. A
// 900-wide face leaves 90 units on either side, so the neighbours stay outside the 1080-wide
// canvas.
GameObject& Page(GameObject& panels, int index, const Atlases& art, const char* textKey) {
    GameObject& page =
        UiFactory::Image(panels, "Page" + std::to_string(index + 1), Sprite::Of(art.ui, "panel"),
                         {Introduction::PAGE_WIDTH * index, 0}, {900, 1000})
            .gameObject();
    UiFactory::Text(page, "Title", Localization::T("introduction-title"), {0, 400}, {820, 100}, 64, INK,
                    true);
    // This box covers y -170 to -10, which leaves the space above it for the picture and, on the
    // first page, the space below for the name field.
    auto& text = UiFactory::Text(page, "Text", Localization::T(textKey), {0, -90}, {780, 160}, 46, INK);
    text.wrap = true;
    return page;
}

/// A name field: an input face that takes the click, the typed text and the hint under it.
InputField& NameField(GameObject& page, const Atlases& art) {
    // The field spans x -380 to 180 and the clear button beside it starts at 210; widening either
    // one uses up that gap of 30.
    GameObject& field =
        UiFactory::Image(page, "InputFieldUsername", Sprite::Of(art.ui, "input"), {-100, -290}, {560, 120})
            .gameObject();
    auto& input = field.AddComponent<InputField>();
    // What the backend takes as a name.
    input.byteLimit = 64;
    auto& typed = UiFactory::Text(field, "Text", "", {0, 0}, {500, 90}, 48, INK);
    typed.alignment = TextAnchor::MIDDLE_LEFT;
    // Same box and alignment as the typed text, so the hint stands where the name will begin. It
    // is empty here because Introduction::Awake sets its words.
    auto& hint = UiFactory::Text(field, "Placeholder", "", {0, 0}, {500, 90}, 44, SOFT_INK);
    hint.alignment = TextAnchor::MIDDLE_LEFT;
    input.textComponent = &typed;
    // The object is stored, not the Text; Awake gets the Text back with GetComponent, so both must
    // sit on the same object.
    input.placeholder = &hint.gameObject();
    return input;
}

/// The first page's picture: a row of cells about to clear.
void CellsPicture(GameObject& page, const Atlases& art) {
    GameObject& picture = page.CreateChild("Picture");
    picture.SetLocalPosition({0, 150, 0});
    for (int x = 0; x < 7; ++x) {
        // The sprite name is the column counted from 1, then 3 for x = 1 and x = 4, otherwise 5:
        // "15", "23", "35", "45", "53", "65", "75". The block atlas has to hold these names.
        const std::string name = std::to_string(x + 1) + std::to_string(x % 3 == 1 ? 3 : 5);
        // Columns run from x = -312 to 312 in steps of 104, four more than a cell's width, so a
        // thin gap shows. Odd columns sit one step higher.
        UiFactory::Image(picture, "Cell" + std::to_string(x), Sprite::Of(art.block, name),
                         {(x - 3.0f) * 104, x % 2 == 0 ? 0.0f : 104.0f}, {100, 100})
            .raycastTarget = false;
    }
}

/// A climb of trophies, for the page about the daily boards.
void TrophyPicture(GameObject& page, const Atlases& art) {
    GameObject& picture = page.CreateChild("Picture");
    picture.SetLocalPosition({0, 130, 0});
    // These numbers are part of the sprite names, such as "Trophy_6", so they must match the
    // trophy atlas.
    const int tiers[] = {2, 6, 10};
    for (int i = 0; i < 3; ++i) {
        // Sizes grow 160, 190, 220 while the centres rise through -60, 0 and 60, which makes the
        // climb from left to right.
        const float size = 160.0f + 30.0f * i;
        UiFactory::Image(picture, "Trophy" + std::to_string(tiers[i]),
                         Sprite::Of(art.trophy, "Trophy_" + std::to_string(tiers[i])),
                         {(i - 1) * 240.0f, -60.0f + 60.0f * i}, {size, size})
            .raycastTarget = false;
    }
}

void StarsPicture(GameObject& page, const Atlases& art) {
    GameObject& picture = page.CreateChild("Picture");
    picture.SetLocalPosition({0, 150, 0});
    for (int i = 0; i < 5; ++i) {
        const float size = i == 2 ? 220.0f : 140.0f;
        // The middle star is tested for first, since 2 is even too and would otherwise drop to -20
        // with the outer pair. Stars 1 and 3 stand at 20, so the five form an arch.
        UiFactory::Image(picture, "Star" + std::to_string(i), Sprite::Of(art.ui, "star"),
                         {(i - 2) * 150.0f, i == 2 ? 60.0f : (i % 2 == 0 ? -20.0f : 20.0f)}, {size, size})
            .raycastTarget = false;
    }
}

// Builds the window detached and stores in the Introduction component the parts its methods use
// later. Those methods skip a null panels, name field or next label, so a part left unwired here
// goes quiet instead of failing.
std::unique_ptr<GameObject> BuildIntroduction(Scene& scene) {
    auto& cache = UIResourceLoadManager::Instance(scene);
    const Atlases art{cache.GetSpriteAtlas("ui"), cache.GetSpriteAtlas("block"),
                      cache.GetSpriteAtlas("trophy")};
    auto root = CanvasRoot(Introduction::TEMPLATE, "UIWindow", IntroductionTemplates::INTRODUCTION_ORDER);
    auto& intro = root->AddComponent<Introduction>();
    // The button callbacks keep this raw pointer. The buttons hang under the same root as the
    // component, so they belong to the same window.
    auto* w = &intro;
    // Takes every press meant for the screen beneath.
    UiFactory::Image(*root, "Veil", Sprite::Of(art.ui, "white"), {0, 0}, {1080, 1920}, VEIL);
    GameObject& main = root->CreateChild("Main");
    intro.main = &main;
    // Only the pages go on this strip. The dots and the next button are children of Main instead,
    // so they stay still while OnStep slides the pages.
    GameObject& panels = main.CreateChild("Panels");
    panels.SetLocalPosition({0, Introduction::PANELS_Y, 0});
    intro.panels = &panels;

    GameObject& first = Page(panels, 0, art, "introduction-page1");
    CellsPicture(first, art);
    intro.inputFieldUsername = &NameField(first, art);
    UiFactory::Button(first, "BtnClear", Sprite::Of(art.ui, "button"), Localization::T("introduction-clear"),
                      {300, -290}, {180, 110}, 38, [w] { w->ClearInputFieldUsername(); });
    // With the first page this makes three, which must agree with Introduction::PAGES: OnStep
    // closes the window at that count, and a larger one would slide to an empty place.
    TrophyPicture(Page(panels, 1, art, "introduction-page2"), art);
    StarsPicture(Page(panels, 2, art, "introduction-page3"), art);

    GameObject& dots = main.CreateChild("PageDots");
    dots.SetLocalPosition({0, Introduction::PANELS_Y - 535, 0});
    // Added in page order, because ShowPage lights the dot whose index plus one equals step. The
    // offset (i - 1) * 60 centres the row for three dots only.
    for (int i = 0; i < Introduction::PAGES; ++i) {
        auto& dot = UiFactory::Image(dots, "Dot" + std::to_string(i + 1), Sprite::Of(art.ui, "toggle_knob"),
                                     {(i - 1) * 60.0f, 0}, {34, 34});
        dot.raycastTarget = false;
        intro.pageDots.push_back(&dot);
    }
    // Its centre is at 160 - 665 = -505 and its lower edge at -575. The toast's upper edge is at
    // -690 + 55 = -635, so 60 units stay free between them.
    auto& next =
        UiFactory::Button(main, "BtnNext", Sprite::Of(art.ui, "button"), Localization::T("introduction-next"),
                          {0, Introduction::PANELS_Y - 665}, {520, 140}, 60, [w] { w->OnStep(); });
    // Relies on the factory naming the label's object "Text"; the result is used without a null
    // check. ShowPage rewrites this label on each step.
    intro.textNext = next.gameObject().Find("Text")->GetComponent<Platform::Text>();
    return root;
}

std::unique_ptr<GameObject> BuildToast(Scene& scene) {
    const auto ui = UIResourceLoadManager::Instance(scene).GetSpriteAtlas("ui");
    auto root = CanvasRoot("Toast", "UIWindow2", IntroductionTemplates::TOAST_ORDER);
    auto& toast = root->AddComponent<Toast>();
    auto& group = root->AddComponent<CanvasGroup>();
    // A message, not a window: presses go through to what lies beneath.
    group.blocksRaycasts = false;
    group.interactable = false;
    toast.canvasGroupImage = &group;
    GameObject& pill = UiFactory::Image(*root, "Image", Sprite::Of(ui, "button"),
                                        {0, IntroductionTemplates::TOAST_Y}, {860, 110}, TOAST)
                           .gameObject();
    // Starts empty, as the message comes only when a toast is shown. At size 42 the 96-high box
    // has room for about two lines, so longer messages need a larger pill.
    auto& text = UiFactory::Text(pill, "TextToast", "", {0, 0}, {800, 96}, 42, CREAM, true);
    text.wrap = true;
    toast.textToast = &text;
    return root;
}

}  // namespace

// Hands over builders and builds nothing itself, so texts are looked up in the language current
// when a window is made. The lambdas hold the scene by reference, so they must not be run after it
// is gone.
void IntroductionTemplates::Register(Scene& scene) {
    // IntroductionController instantiates by this same constant, so the name is changed in one
    // place.
    scene.templates().Register(Introduction::TEMPLATE, [&scene] { return BuildIntroduction(scene); });
    scene.templates().Register("Toast", [&scene] { return BuildToast(scene); });
}

}  // namespace Main
