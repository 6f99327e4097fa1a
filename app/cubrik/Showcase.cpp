// Builds the showcase from the generated atlases alone: a board and tray, falling cells that wrap back in
// above the top, and a window behind a full-screen veil that takes the presses meant for what lies under it.
#include "app/cubrik/Showcase.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CommonButton.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ParticleEmitter.h"
#include "engine/PointerHandler.h"
#include "engine/RectMask.h"
#include "engine/ScrollList.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/Tweens.h"
#include "platform/Log.h"
#include "platform/box2d/BoxCollider2D.h"
#include "platform/box2d/Rigidbody2D.h"

namespace Cubrik {

namespace {

using namespace Platform;

// Fills the scene once from the constructor at the bottom, which makes the physics world and then
// calls one builder each for the board, the falling cells, the sparkles, the canvas texts and the
// window. The small helpers create an object, place it relative to its parent and return a
// reference, so a builder can go on adding to it. After that nothing here drives the scene except
// the Recycler's per-frame check, the endless tweens and the handlers of the toggle and the
// buttons. Those handlers keep references to scene objects, so the objects must live as long as
// the controls that call them.
const Color CREAM = Color::FromRgb8(255, 244, 224);
const Color INK = Color::FromRgb8(90, 52, 32);

/// Brings the cells that fell out of sight back in above the top, with a fresh spin.
class Recycler final : public Component {
public:
    // Not owned: the bodies belong to their own cell objects, and Update dereferences each pointer
    // unchecked, so a cell must not be destroyed while it is still listed here.
    std::vector<Rigidbody2D*> cells;

    // Sets position, angle and both velocities, so nothing of the previous fall carries over,
    // above all the speed it had gathered. The five draws happen in a fixed order (x, angle,
    // sideways speed, downward speed, spin), because braced lists are evaluated left to right;
    // reordering them changes what a given random stream produces.
    static void Throw(Rigidbody2D& body, float y, Random& r) {
        body.gameObject().SetPosition({r.Range(-4.5f, 4.5f), y, 0});
        body.gameObject().SetLocalRotation(r.Range(0.0f, 90.0f));
        body.SetVelocity({r.Range(-0.6f, 0.6f), r.Range(-1.0f, 0.0f)});
        body.SetAngularVelocity(r.Range(-90.0f, 90.0f));
    }

protected:
    void Update() override {
        for (Rigidbody2D* body : cells)
            if (body->gameObject().position().y < -11.5f) Throw(*body, 11.5f, scene()->effectRandom());
    }
};

GameObject& Sprite(Scene& scene, GameObject* parent, const std::string& name, const Platform::Sprite& sprite,
                   Vector3 at, const char* layer, int order) {
    GameObject& o = scene.CreateObject(name, parent);
    o.SetLocalPosition(at);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
    return o;
}

GameObject& UiImage(Scene& scene, GameObject& parent, const std::string& name, const Platform::Sprite& sprite,
                    Vector2 centre, Vector2 size) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.SetLocalPosition({centre.x, centre.y, 0});
    o.SetSize(size);
    o.AddComponent<Image>().SetSprite(sprite);
    return o;
}

Text& UiText(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
             Vector2 centre, Vector2 size, float fontSize, Color colour, bool bold = false) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.SetLocalPosition({centre.x, centre.y, 0});
    o.SetSize(size);
    auto& t = o.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.SetColor(colour);
    t.bold = bold;
    // Text takes no presses, so a label lying over a button's image leaves the press to the
    // button.
    t.raycastTarget = false;
    return t;
}

// The image goes on first and carries both button components. CommonButton gets the label through
// textButton, and the returned Button lets the caller attach its own click handler.
Button& MakeButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& label,
                   Vector2 centre, const std::shared_ptr<const SpriteAtlas>& ui) {
    GameObject& o = UiImage(scene, parent, name, Sprite::Of(ui, "button"), centre, {480, 150});
    o.AddComponent<CommonButton>().textButton =
        &UiText(scene, o, "Label", label, {0, 0}, {460, 130}, 54, CommonButton::LABEL_UP, true);
    return o.AddComponent<Button>();
}

void BuildBoard(Scene& scene, const std::shared_ptr<const SpriteAtlas>& block) {
    GameObject& board =
        Sprite(scene, nullptr, "Board", Sprite::Of(block, "board"), {0, 1.2f, 0}, "Default", 0);
    // A few rows of placed cells, in a shape that shows the colour run across the board.
    static const char* rows[9] = {"........#", ".......##", "##....###", "###..####", "#########",
                                  ".#######.", "..#####..", "...###...", "....#...."};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Centres the 9 x 9 grid on the board: indices 0 to 8 become offsets -4 to 4, one unit
            // per cell.
            const Vector3 at{x - 4.0f, y - 4.0f, 0};
            // Column digit, then row digit. It names the objects and also picks the cell's sprite
            // in the atlas, which is how the colour comes to depend on the place.
            const std::string xy = std::to_string(x) + std::to_string(y);
            Sprite(scene, &board, "Slot" + xy, Sprite::Of(block, "slot"), at, "Default", 1);
            // The rows are written top line first while y grows upwards, hence 8 - y. For y = 0
            // this reads rows[8], "....#....", so only x = 4 is filled and gets sprite "40".
            if (rows[8 - y][x] == '#')
                Sprite(scene, &board, "Cell" + xy, Sprite::Of(block, xy), at, "Block", 100);
        }
    // Three tray pieces at the tray's height.
    const std::vector<std::vector<Vector2>> pieces{
        {{0, 0}, {0, 1}, {1, 0}}, {{-1, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    // Position of each piece's own origin, not of its middle. With the 0.8 scale the first piece's
    // columns 0 and 1 land at x = -3.6 and -2.8; the second piece, which runs from -1 to 1, is
    // centred on 0.
    const float trayX[] = {-3.6f, 0.0f, 3.4f};
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        GameObject& piece = scene.CreateObject("Piece" + std::to_string(p));
        piece.SetLocalPosition({trayX[p], -6.1f, 0});
        piece.SetLocalScale({0.8f, 0.8f, 1});
        for (std::size_t c = 0; c < pieces[p].size(); ++c)
            Sprite(scene, &piece, "Cell" + std::to_string(c), Sprite::Of(block, "000"),
                   {pieces[p][c].x, pieces[p][c].y, 0}, "Block", 90);
        // Bobs between -6.1 and -5.9 for ever. The delays of 0, 0.2 and 0.4 seconds keep the three
        // pieces out of step.
        Tweens::LocalMoveY(piece, -5.9f, 0.9f)
            .SetEase(Ease::IN_OUT_SINE)
            .SetLoops(-1, LoopType::YOYO)
            .SetDelay(0.2f * p);
    }
}

void BuildFalling(Scene& scene, const std::shared_ptr<const SpriteAtlas>& block) {
    GameObject& holder = scene.CreateObject("Falling");
    auto& recycler = holder.AddComponent<Recycler>();
    for (int i = 0; i < 8; ++i) {
        GameObject& cell =
            Sprite(scene, &holder, "Body" + std::to_string(i),
                   Sprite::Of(block, std::to_string(i) + std::to_string(8 - i)), {}, "Block", 200);
        cell.SetLayer("BlockBoom");
        cell.AddComponent<BoxCollider2D>().size = {0.9f, 0.9f};
        auto& body = cell.AddComponent<Rigidbody2D>();
        // Four different scales, 0.30 to 0.45, repeated over the eight cells. Against the world's
        // gravity of -6 that is a pull of 1.8 to 2.7, so neighbours drift apart as they fall.
        body.SetGravityScale(0.3f + 0.05f * (i % 4));
        body.SetDrag(0.4f);
        // Staggers the first entry: the starting heights run from 11.5 to 29.7, 2.6 apart. Later
        // throws from Recycler all start at 11.5.
        Recycler::Throw(body, 11.5f + 2.6f * i, scene.effectRandom());
        recycler.cells.push_back(&body);
    }
}

/// A list row: its label shows the record's level in both languages.
class LevelRow final : public Component, public ScrollListItem {
public:
    Text* label = nullptr;
    void UpdateScrollObject(const std::any& record, int index) override {
        // The record must hold exactly an int, as the vector in BuildList does; any other type
        // makes any_cast throw std::bad_any_cast.
        const int level = std::any_cast<int>(record);
        if (label) label->SetText("Level " + std::to_string(level) + " · 第" + std::to_string(level) + "关");
        (void)index;
    }
};

void BuildToggle(Scene& scene, GameObject& panel, const std::shared_ptr<const SpriteAtlas>& ui) {
    UiText(scene, panel, "MusicLabel", "Music 音乐", {-200, 370}, {400, 90}, 50, INK).alignment =
        TextAnchor::MIDDLE_LEFT;
    GameObject& track = UiImage(scene, panel, "Toggle", Sprite::Of(ui, "toggle_off"), {270, 370}, {160, 84});
    GameObject& on = UiImage(scene, track, "On", Sprite::Of(ui, "toggle_on"), {0, 0}, {160, 84});
    // The track carries the Toggle, so the two images drawn over it must let presses through to
    // it.
    on.GetComponent<Image>()->raycastTarget = false;
    GameObject& knob = UiImage(scene, track, "Knob", Sprite::Of(ui, "toggle_knob"), {-38, 0}, {72, 72});
    knob.GetComponent<Image>()->raycastTarget = false;
    auto& toggle = track.AddComponent<Toggle>();
    toggle.checkmark = &on;
    // The capture refers to the knob object itself, not to the local name, so it stays valid after
    // this function returns. At 38 the 72-wide knob ends at 74, 6 units inside the track's half
    // width of 80.
    toggle.onValueChanged.AddListener(
        [&knob](bool isOn) { Tweens::LocalMoveX(knob, isOn ? 38.0f : -38.0f, 0.15f); });
    toggle.SetIsOn(true, false);
    // The toggle starts on, so the knob is put straight where the listener would slide it. Keep
    // this number equal to the listener's.
    knob.SetLocalPosition({38, 0, 0});
}

void BuildInput(Scene& scene, GameObject& panel, const std::shared_ptr<const SpriteAtlas>& ui) {
    GameObject& box = UiImage(scene, panel, "Name", Sprite::Of(ui, "input"), {0, 240}, {760, 120});
    Text& text = UiText(scene, box, "Text", "", {0, 0}, {700, 100}, 48, INK);
    text.alignment = TextAnchor::MIDDLE_LEFT;
    // Shares the typed text's rectangle, size and alignment, so the hint stands exactly where the
    // input will appear.
    Text& hint = UiText(scene, box, "Placeholder", "Your name 你的名字", {0, 0}, {700, 100}, 48,
                        Color::FromRgb8(176, 140, 110));
    hint.alignment = TextAnchor::MIDDLE_LEFT;
    auto& field = box.AddComponent<InputField>();
    field.textComponent = &text;
    field.placeholder = &hint.gameObject();
    field.characterLimit = 16;
}

void BuildList(Scene& scene, GameObject& panel, const std::shared_ptr<const SpriteAtlas>& ui) {
    GameObject& view = scene.CreateObject("Levels", &panel);
    view.SetLocalPosition({0, -80, 0});
    view.SetSize({820, 420});
    view.AddComponent<RectMask>();
    auto& list = view.AddComponent<ScrollList>();
    std::vector<int> levels;
    for (int i = 1; i <= 30; ++i) levels.push_back(i);
    // The list calls the factory for its rows, so the lambda holds its own shared pointer to the
    // atlas. Each row is built outside the scene and handed over as a unique_ptr; the label
    // pointer stored in LevelRow stays good because the label is the row's child.
    list.Initiate(
        levels,
        [ui] {
            auto row = std::make_unique<GameObject>("Row");
            row->SetSize({820, 130});
            row->AddComponent<Image>().SetSprite(Sprite::Of(ui, "item"));
            GameObject& label = row->CreateChild("Label");
            label.SetSize({760, 110});
            auto& text = label.AddComponent<Text>();
            text.fontSize = 46;
            text.SetColor(INK);
            text.raycastTarget = false;
            row->AddComponent<LevelRow>().label = &text;
            return row;
        },
        14);
}

// Gives the window a canvas of its own with its own sorting layer, then builds the contents and
// hides it. Closing only deactivates it, so the toggle, the typed name and the list are the same
// objects at the next opening.
void BuildWindow(Scene& scene, GameObject& canvas, const std::shared_ptr<const SpriteAtlas>& ui) {
    GameObject& window = scene.CreateObject("Window", &canvas);
    auto& windowCanvas = window.AddComponent<Canvas>();
    windowCanvas.overrideSorting = true;
    windowCanvas.SetSortingLayerName("UIWindow2");
    // A full-screen veil: it takes the presses so nothing under the window reacts.
    GameObject& veil = UiImage(scene, window, "Veil", {}, {0, 0}, {1080, 1920});
    veil.GetComponent<Image>()->SetColor(Color(0.12f, 0.05f, 0.1f, 0.55f));
    GameObject& panel = UiImage(scene, window, "Panel", Sprite::Of(ui, "panel"), {0, 40}, {920, 1200});
    UiText(scene, panel, "Heading", "Settings · 设置", {0, 500}, {700, 110}, 64, INK, true);
    for (float x : {-360.0f, 360.0f}) {
        GameObject& star = UiImage(scene, panel, "Star", Sprite::Of(ui, "star"), {x, 500}, {96, 96});
        // The two stars turn in opposite directions. Linear easing keeps the speed even where one
        // turn runs into the next.
        Tweens::LocalRotate(star, x < 0 ? 360.0f : -360.0f, 6.0f).SetEase(Ease::LINEAR).SetLoops(-1);
    }
    BuildToggle(scene, panel, ui);
    BuildInput(scene, panel, ui);
    BuildList(scene, panel, ui);
    MakeButton(scene, panel, "BtnClose", "Close 关闭", {0, -460}, ui).SetOnClick([&window] {
        window.SetActive(false);
    });
    window.SetActive(false);
}

void BuildSparkles(Scene& scene, const std::shared_ptr<const SpriteAtlas>& fx) {
    GameObject& o = scene.CreateObject("Sparkles");
    // The board's own centre; the radius of 4.2 keeps the spawn points within its half width of
    // 4.5 cells.
    o.SetLocalPosition({0, 1.2f, 0});
    auto& e = o.AddComponent<ParticleEmitter>();
    e.sprite = Sprite::Of(fx, "spark");
    e.SetSortingLayerName("Block");
    // Above everything else placed in the Block layer here: tray pieces at 90, board cells at 100,
    // falling cells at 200.
    e.SetSortingOrder(300);
    e.looping = true;
    e.duration = 2.0f;
    // With lifetimes of at most 1.6 seconds, about 32 sparks are alive at once at the most.
    e.ratePerSecond = 20;
    e.spawnRadius = 4.2f;
    e.speed = {0.2f, 0.8f};
    e.size = {0.35f, 0.7f};
    e.lifetime = {0.8f, 1.6f};
    e.endSizeFactor = 0.3f;
    e.startColor = Color(1.0f, 0.95f, 0.8f, 0.9f);
}

}  // namespace

// The physics world is made in the initialiser list, before BuildFalling adds bodies and colliders
// to the scene.
Showcase::Showcase(Scene& scene, const Platform::Sdl::SdlArtLibrary& art)
    : _physics(std::make_unique<Physics2D>(scene, PhysicsVector{0.0f, -6.0f})) {
    const auto block = art.Atlas("block");
    const auto ui = art.Atlas("ui");
    BuildBoard(scene, block);
    BuildFalling(scene, block);
    BuildSparkles(scene, art.Atlas("fx"));

    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    UiText(scene, canvasObject, "Title", "Cubrik", {0, 840}, {1000, 140}, 110, CREAM, true);
    UiText(scene, canvasObject, "Subtitle", "方块消除 · Block Puzzle", {0, 720}, {1000, 80}, 50, CREAM);
    Text& clicks =
        UiText(scene, canvasObject, "Clicks", "Taps: 0 · 点击 0 次", {0, -860}, {1000, 60}, 40, CREAM);

    auto& play = MakeButton(scene, canvasObject, "BtnPlay", "Play 开始", {0, -730}, ui);
    Tweens::Scale(play.gameObject(), 1.06f, 0.7f).SetEase(Ease::IN_OUT_SINE).SetLoops(-1, LoopType::YOYO);
    BuildWindow(scene, canvasObject, ui);
    // Looked up by name, so this must come after BuildWindow and match the name used there.
    GameObject* window = canvasObject.Find("Window");
    // Shared, so the tally outlives this constructor and stays one number even if the handler is
    // copied.
    auto count = std::make_shared<int>(0);
    play.SetOnClick([&clicks, window, count] {
        ++*count;
        clicks.SetText("Taps: " + std::to_string(*count) + " · 点击 " + std::to_string(*count) + " 次");
        window->SetActive(true);
        GameObject* panel = window->Find("Panel");
        // Starts from nothing at every opening; without this reset a second opening would find the
        // panel already at full size and show no pop.
        panel->SetLocalScale({0, 0, 1});
        Tweens::Scale(*panel, 1.0f, 0.35f).SetEase(Ease::OUT_BACK);
        Log::Write("Showcase: window opened");
    });
    Log::Write("Showcase ready");
}

Showcase::~Showcase() = default;

}  // namespace Cubrik
