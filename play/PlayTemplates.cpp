// Piece cells are laid out about the piece's middle with y flipped, since board rows grow downwards on
// screen; flashes are particles, so pooled effects that stay active can simply be started again.
#include "play/PlayTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/BlockShape.h"
#include "board/Helper.h"
#include "engine/Canvas.h"
#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputArea.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "platform/box2d/BoxCollider2D.h"
#include "play/BlockRotateIcon.h"
#include "play/BlockSprites.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/EliminateEffect.h"
#include "play/GuideTemplates.h"
#include "play/LightTips.h"
#include "play/PieceInput.h"
#include "play/RoundHint.h"
#include "play/SaveBoxManager.h"
#include "play/ScoreTips.h"
#include "play/SingleBoardBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"

using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::Helper;
using Platform::Color;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

using Tree = std::unique_ptr<GameObject>;

// Gives the object one sprite from the named atlas at the given sorting order. SetSize is called
// only when size.x is above 0, so a caller that leaves size out keeps the renderer's default. The
// reference it returns lets callers go on to set colour, alpha or the enabled flag.
Platform::SpriteRenderer& Sprite(GameObject& o, Platform::Scene& s, const char* atlas, const char* name,
                                 int order, Vector2 size = {}) {
    auto& r = o.AddComponent<Platform::SpriteRenderer>();
    r.SetSprite(BlockSprites::Named(s, atlas, name));
    r.SetSortingOrder(order);
    if (size.x > 0) r.SetSize(size);
    return r;
}

// Builds one piece as a root at tray scale with a child per cell. The shape number picks both the
// template name and the cell offsets, so it must be below BlockShape::SHAPE_COUNT, as the loop in
// Register keeps it.
Tree Piece(Platform::Scene& s, int shape) {
    auto root = std::make_unique<GameObject>(std::string(Helper::theBlockTemplates[shape]));
    root->SetTag("Block");
    root->SetLocalScale({PlayTemplates::TRAY_SCALE, PlayTemplates::TRAY_SCALE, 1.0f});
    const auto offsets = BlockShape::CreatePositions(shape);
    // The extremes start at 0, so the offsets' origin always counts as part of the piece's box,
    // even for a shape with no cell there.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& p : offsets) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The piece turns about the middle of its cells, so it stays centred on its tray slot.
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    const float p = PlayTemplates::BOARD_PITCH;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Board rows grow downwards on screen, so an offset's y turns into -y here.
        GameObject& cell = root->CreateChild("cell" + std::to_string(i));
        cell.SetTag("Block");
        // Offsets x = 0, 1, 2 give cx = 1, so the cells land at -p, 0 and p. With two cells, cx =
        // 0.5 and they land at -p/2 and p/2.
        cell.SetLocalPosition({(offsets[i].x - cx) * p, -(offsets[i].y - cy) * p, 0.0f});
        Sprite(cell, s, "block", "000", TheBlock::DefaultBlockSorting);
    }
    auto& area = root->AddComponent<Platform::InputArea>();
    area.size = {8.0f, 8.0f};
    // The last number ranks a piece's area above the board's tap area, which uses 1, so a press
    // over both goes to the piece.
    area.key = {0, 0, 400};
    root->AddComponent<TheBlock>();
    // After the piece's own handler: a tap lifts it once the piece has had its press.
    root->AddComponent<PieceTap>();
    return root;
}

// Builds frame, slots, glows and markers as separate branches under one root. Glows and markers
// are grouped in nine rows of nine, made in order of y and then x, so a child's index is its board
// coordinate. Changing the order of these loops would break that match.
Tree Board(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("BoardManager");
    root->SetLocalPosition({PlayTemplates::BOARD_X, PlayTemplates::BOARD_Y, 0.0f});
    auto& area = root->AddComponent<Platform::BoxCollider2D>();
    // Nine pitches a side about the root, from -4.5 to 4.5 pitches, which is exactly the outer
    // edge of the outermost cells.
    area.size = {9.0f * PlayTemplates::BOARD_PITCH, 9.0f * PlayTemplates::BOARD_PITCH};
    area.isTrigger = true;
    GameObject& frame = root->CreateChild("Board");
    Sprite(frame, s, "block", "board", 0);
    GameObject& slots = root->CreateChild("Slots");
    GameObject& light = root->CreateChild("HighLight");
    GameObject& marks = root->CreateChild("Positions");
    const float p = PlayTemplates::BOARD_PITCH;
    for (int y = 0; y < 9; ++y) {
        GameObject& lightRow = light.CreateChild("row");
        GameObject& markRow = marks.CreateChild("row");
        for (int x = 0; x < 9; ++x) {
            // Cell (4, 4) sits on the root, (0, 0) at (-4p, 4p) in the top left corner and (8, 8)
            // at (4p, -4p) in the bottom right.
            const Vector3 at{(x - 4) * p, (4 - y) * p, 0.0f};
            GameObject& slot = slots.CreateChild("slot");
            slot.SetLocalPosition(at);
            Sprite(slot, s, "block", "slot", 1);
            GameObject& glow = lightRow.CreateChild("light");
            glow.SetLocalPosition(at);
            // Glow and ring start with their renderers off but their objects in place, so a fresh
            // board shows just the frame and the slots.
            Sprite(glow, s, "block", "highlight", 5).SetEnabled(false);
            Sprite(glow.CreateChild("ring"), s, "block", "landing_ring", SingleBoardBlock::RING_ORDER)
                .SetEnabled(false);
            glow.AddComponent<SingleBoardBlock>();
            // A marker has no renderer; it exists only to hold the position of its cell.
            markRow.CreateChild("marker").SetLocalPosition(at);
        }
    }
    // Taps on board cells, for a piece lifted by a tap or a key; under every piece.
    GameObject& taps = root->CreateChild("Taps");
    auto& tapArea = taps.AddComponent<Platform::InputArea>();
    tapArea.size = {9.0f * p, 9.0f * p};
    tapArea.key = {0, 0, 1};
    taps.AddComponent<PieceInput>();
    root->CreateChild("Hint").AddComponent<RoundHint>();
    auto& board = root->AddComponent<BoardManager>();
    // Both parents are assigned once AddComponent has returned, so BoardManager's constructor
    // can't use them.
    board.boardHighLightParent = &light;
    board.boardPositionsParent = &marks;
    return root;
}

// Builds the tray manager, its catch area and the save box. The box is a child, so its place on
// the path is measured from the manager's position and moves with it.
Tree Manager(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("TheBlockManager");
    root->SetLocalPosition({PlayTemplates::MANAGER_X, PlayTemplates::MANAGER_Y, 0.0f});
    // The catch area lies under the bottom of the screen and across far more than its width.
    auto& catchArea = root->AddComponent<Platform::BoxCollider2D>();
    catchArea.isTrigger = true;
    catchArea.size = {40.0f, 2.0f};
    // The x offset cancels the root's own x, which centres the area on x = 0 of the root's parent,
    // reaching from -20 to 20. In height it spans 13.6 to 15.6 units below the manager.
    catchArea.offset = {-PlayTemplates::MANAGER_X, -14.6f};
    GameObject& box = root->CreateChild("SaveBox");
    box.SetLocalPosition({TheBlockManager::PATH_X[3], TheBlockManager::TRAY_Y, 0.0f});
    Sprite(box, s, "block", "savebox", 2);
    auto& boxArea = box.AddComponent<Platform::BoxCollider2D>();
    boxArea.isTrigger = true;
    boxArea.size = {2.3f, 2.3f};
    GameObject& slot = box.CreateChild("Slot");
    auto& saveBox = box.AddComponent<SaveBoxManager>();
    // The save box gets pointers to its own collider and to its child slot; both belong to this
    // same tree, so they last as long as the box does.
    saveBox.area = &boxArea;
    saveBox.slot = &slot;
    auto& manager = root->AddComponent<TheBlockManager>();
    manager.saveBox = &box;
    return root;
}

Tree Shadow(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("Shadow");
    // One order below the piece's cells, so the shadow is drawn behind them.
    Sprite(*root, s, "block", "shadow", TheBlock::DefaultBlockSorting - 1);
    return root;
}

Tree RotateIcon(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("BlockRotateIcon");
    GameObject& icon = root->CreateChild("Icon");
    // The arrow picture is 0.9 cells wide at scale 1; the piece's own scale does the rest.
    const float scale = BlockRotateIcon::SIZE_CELLS / 0.9f;
    // The scale goes on the child, not the root, which leaves the root's own scale free. A
    // SIZE_CELLS of 0.45, for example, would give a scale of 0.5.
    icon.SetLocalScale({scale, scale, 1.0f});
    Sprite(icon, s, "fx", "rotate", 200).SetColor(Color{1, 1, 1, 0.9f});
    root->AddComponent<BlockRotateIcon>();
    return root;
}

// Builds one spinning fragment. The variant counts from 1 and must stay within 1 to 3, since
// variant - 1 indexes the three looks; a further variant needs a new look here and a longer loop
// in Register.
Tree Boom(Platform::Scene& s, int variant) {
    static const char* looks[] = {"20", "44", "76"};
    auto root = std::make_unique<GameObject>("BlockBoom" + std::to_string(variant));
    root->SetLayer("BlockBoom");
    Sprite(*root, s, "block", looks[variant - 1], 160, {0.8f, 0.8f});
    auto& body = root->AddComponent<Platform::BoxCollider2D>();
    body.size = {0.7f, 0.7f};
    auto& animation = root->AddComponent<Platform::ClipAnimation>();
    Platform::AnimationClip spin;
    spin.name = "boom";
    spin.length = 1.0f;
    spin.loop = true;
    // Variant 2 spins the opposite way to the other two. A full turn either way ends at the angle
    // where it began, so the looping rotation shows no jump.
    const float turn = variant == 2 ? -360.0f : 360.0f;
    spin.tracks.push_back({Platform::AnimationClip::Channel::ROTATION, "", {{0.0f, 0.0f}, {1.0f, turn}}});
    spin.tracks.push_back(
        {Platform::AnimationClip::Channel::SCALE, "", {{0.0f, 1.0f}, {0.5f, 0.85f}, {1.0f, 0.7f}}});
    animation.clips.push_back(std::move(spin));
    // The clip doesn't run by itself; whoever uses the fragment has to start it.
    animation.playAutomatically = false;
    return root;
}

// Sets up the emitter shared by the flashes and bursts in this file, and returns it so that
// callers can override single values. Changing a default here alters each effect that doesn't set
// that value itself.
Platform::ParticleEmitter& Burst(GameObject& o, Platform::Scene& s, const char* sprite, int count,
                                 Color colour) {
    auto& e = o.AddComponent<Platform::ParticleEmitter>();
    e.sprite = BlockSprites::Named(s, "fx", sprite);
    // The emitter stays quiet when its object wakes and has to be started from outside.
    e.playOnAwake = false;
    e.duration = 1.0f;
    // All particles leave at once at time 0. Each lives 0.8 seconds at most, so they are gone
    // before the duration of 1 second is over.
    e.bursts = {{0.0f, count}};
    e.lifetime = {0.45f, 0.8f};
    e.speed = {1.5f, 4.5f};
    e.size = {0.18f, 0.4f};
    e.endSizeFactor = 0.2f;
    e.gravity = 3.0f;
    e.startColor = colour;
    // The end colour is the start colour at zero alpha, so particles fade without shifting in hue.
    e.endColor = colour.WithAlpha(0.0f);
    e.SetSortingLayerName("Block");
    e.SetSortingOrder(20);
    return e;
}

/// The flash along a line: a glowing bar that swells and fades, and sparks along it.
Tree LineFlash(Platform::Scene& s, const char* name, bool strong) {
    auto root = std::make_unique<GameObject>(name);
    GameObject& ani = root->CreateChild("guadian").CreateChild("fx_xiaochu_ani");
    auto& bar = Sprite(ani, s, "fx", "sweep", 15, {9.4f, 1.1f});
    bar.SetSortingLayerName("Block");
    // The bar is invisible until its clip plays; the alpha track begins at 1, so it appears at
    // once and is back at 0 when the clip ends at 0.55 seconds.
    bar.SetAlpha(0.0f);
    auto& clip = ani.AddComponent<Platform::ClipAnimation>();
    Platform::AnimationClip flash;
    flash.name = "xiaochu";
    flash.length = 0.55f;
    flash.tracks.push_back(
        {Platform::AnimationClip::Channel::SCALE_Y, "", {{0.0f, 0.2f}, {0.15f, 1.25f}, {0.55f, 0.6f}}});
    flash.tracks.push_back(
        {Platform::AnimationClip::Channel::ALPHA, "", {{0.0f, 1.0f}, {0.2f, 0.9f}, {0.55f, 0.0f}}});
    clip.clips.push_back(std::move(flash));
    // Three emitters at x = -3, 0 and 3, each spawning within 1.4, cover about -4.4 to 4.4, nearly
    // the whole 9.4 wide bar. The strong version throws 3 x 14 = 42 particles, the other 3 x 9 =
    // 27, and just its middle emitter uses stars.
    for (int i = -1; i <= 1; ++i) {
        GameObject& part = root->CreateChild("sparks");
        part.SetLocalPosition({i * 3.0f, 0.0f, 0.0f});
        auto& e = Burst(part, s, i == 0 && strong ? "star" : "spark", strong ? 14 : 9,
                        Color::FromRgb8(255, 226, 150));
        e.spawnRadius = 1.4f;
    }
    return root;
}

/// One still burst of light that swells and fades. A particle, not an animated sprite: pooled
/// effects stay active between clears, and only their particle effects are started again.
void Flash(GameObject& o, Platform::Scene& s, float size) {
    // Each range below has equal ends, so the single particle looks the same every time. Zero
    // speed and gravity hold it in place, and a size of 3.6 grows to 4.68.
    auto& e = Burst(o, s, "bloom", 1, Color::White());
    e.lifetime = {0.45f, 0.45f};
    e.speed = {0.0f, 0.0f};
    e.size = {size, size};
    e.endSizeFactor = 1.3f;
    e.gravity = 0.0f;
    // Below the 20 that Burst sets, so the sparks are drawn over the glow.
    e.SetSortingOrder(15);
}

// The glow needs its own child because the root already carries the spark emitter.
Tree SquareFlash(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("EliminateEffectSudoku");
    Flash(root->CreateChild("glow"), s, 3.6f);
    Burst(*root, s, "star", 16, Color::FromRgb8(255, 200, 120)).spawnRadius = 1.2f;
    return root;
}

Tree CellFlash(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("EliminateEffectSudokuLine");
    Flash(root->CreateChild("glow"), s, 1.4f);
    auto& e = Burst(*root, s, "spark", 5, Color::FromRgb8(255, 214, 140));
    // Slower than Burst's default of 1.5 to 4.5, which keeps the sparks close to their single
    // cell.
    e.speed = {1.0f, 2.5f};
    return root;
}

Tree EliminateRoot() {
    auto root = std::make_unique<GameObject>("EliminateEffect");
    root->AddComponent<EliminateEffect>();
    return root;
}

/// The combo (lines at once) or streak (moves in a row) burst; one material per level.
Tree Comb(Platform::Scene& s, const char* name, float y, bool streak) {
    auto root = std::make_unique<GameObject>(name);
    // The position is relative to the manager: taking off MANAGER_X and MANAGER_Y puts the burst
    // at BOARD_X and y when its parent stands at the manager's place.
    root->SetLocalPosition(
        {PlayTemplates::BOARD_X - PlayTemplates::MANAGER_X, y - PlayTemplates::MANAGER_Y, 0.0f});
    auto& e = Burst(*root, s, streak ? "spark" : "star", streak ? 26 : 34, Color::White());
    e.speed = {3.0f, 7.0f};
    // A streak sprays within 140 degrees, while a combo bursts all the way round.
    e.spreadDegrees = streak ? 140.0f : 360.0f;
    e.size = {0.25f, 0.55f};
    auto& comb = root->AddComponent<CombEffect>();
    comb.continuousRenderer = &e;
    static const Color levels[] = {Color::FromRgb8(255, 236, 160), Color::FromRgb8(255, 196, 92),
                                   Color::FromRgb8(255, 150, 80),  Color::FromRgb8(250, 110, 110),
                                   Color::FromRgb8(236, 120, 200), Color::FromRgb8(170, 130, 250)};
    // The list order is the level order, indexes 0 to 5. Each level has the same sprite and
    // differs in tint alone.
    for (const Color& c : levels)
        comb.continuousMaterials.push_back({BlockSprites::Named(s, "fx", streak ? "spark" : "star"), c});
    return root;
}

Tree ScorePopup(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("ScoreTips");
    root->SetLocalPosition({PlayTemplates::BOARD_X, PlayTemplates::BOARD_Y + 1.5f, 0.0f});
    auto& canvas = root->AddComponent<Platform::Canvas>();
    canvas.SetRenderMode(Platform::Canvas::RenderMode::WORLD);
    canvas.SetSortingLayerName("Block");
    canvas.SetSortingOrder(500);
    GameObject& image = root->CreateChild("Image");
    image.SetSize({240.0f, 110.0f});
    auto& back = image.AddComponent<Platform::Image>();
    back.SetSprite(BlockSprites::Named(s, "ui", "button"));
    // Neither picture nor label takes presses, so the pop-up doesn't block what lies under it.
    back.raycastTarget = false;
    GameObject& text = root->CreateChild("Text");
    text.SetSize({240.0f, 110.0f});
    auto& label = text.AddComponent<Platform::Text>();
    label.fontSize = 64.0f;
    label.bold = true;
    label.raycastTarget = false;
    label.SetColor(Color::FromRgb8(122, 62, 24));
    root->AddComponent<ScoreTips>();
    return root;
}

// RoundHint makes its ghost markers from this template and looks for the LightTips component on
// the root, so it has to stay there.
Tree Tip(Platform::Scene& s) {
    auto root = std::make_unique<GameObject>("LightTips");
    Sprite(*root, s, "block", "highlight", 140);
    root->AddComponent<LightTips>();
    return root;
}

}  // namespace

void PlayTemplates::Register(Platform::Scene& scene) {
    auto& t = scene.templates();
    // The factories keep this raw pointer and use it whenever they run, so the scene must outlive
    // them. Loop variables are captured by value, which gives each factory its own shape or
    // variant.
    Platform::Scene* s = &scene;
    for (int shape = 0; shape < BlockShape::SHAPE_COUNT; ++shape)
        t.Register(std::string(Helper::theBlockTemplates[shape]), [s, shape] { return Piece(*s, shape); });
    t.Register("BoardManager", [s] { return Board(*s); });
    t.Register("TheBlockManager", [s] { return Manager(*s); });
    t.Register("Shadow", [s] { return Shadow(*s); });
    t.Register("BlockRotateIcon", [s] { return RotateIcon(*s); });
    for (int v = 1; v <= 3; ++v) t.Register("BlockBoom" + std::to_string(v), [s, v] { return Boom(*s, v); });
    t.Register("EliminateEffect", [] { return EliminateRoot(); });
    t.Register("EliminateEffectLine", [s] { return LineFlash(*s, "EliminateEffectLine", false); });
    t.Register("EliminateEffectLines", [s] { return LineFlash(*s, "EliminateEffectLines", true); });
    t.Register("EliminateEffectSudoku", [s] { return SquareFlash(*s); });
    t.Register("EliminateEffectSudokuLine", [s] { return CellFlash(*s); });
    t.Register("CombEffect", [s] { return Comb(*s, "CombEffect", BOARD_Y, false); });
    // Starts 3 units above the combo burst, so the two don't share a centre when both play.
    t.Register("StreakEffect", [s] { return Comb(*s, "StreakEffect", BOARD_Y + 3.0f, true); });
    t.Register("ScoreTips", [s] { return ScorePopup(*s); });
    t.Register("LightTips", [s] { return Tip(*s); });
    GuideTemplates::Register(scene, {MANAGER_X, MANAGER_Y, 0.0f});
}
