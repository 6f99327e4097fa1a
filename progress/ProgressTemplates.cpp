// The top bar and windows are assembled from pills, chests and sparkle emitters in canvas units; the level
// bar runs along the top edge because the corner buttons leave no full-width room lower down.
#include "progress/ProgressTemplates.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/localization/Localization.h"
#include "platform/ui/UiFactory.h"
#include "progress/GameDayBestScore.h"
#include "progress/GameNoticeScoreDay.h"
#include "progress/GameNoticeScoreDayHighest.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "progress/LevelUp.h"
#include "progress/OpenTreasure.h"
#include "progress/ProgressWindows.h"
#include "progress/Trophy.h"

namespace Main {

namespace {

using namespace Platform;
using Anim = AnimationClip;
using Modules::Achievement::Scripts::Trophy;

// Shared colours of the builders below. A fourth argument is the alpha out of 255: SOFT at 170 is
// about two thirds opaque, and VEIL at 180 about 70 percent, so the round stays dimly visible
// behind a window.
const Color CREAM = Color::FromRgb8(255, 244, 224);
const Color HONEY = Color::FromRgb8(255, 215, 102);
const Color GOLD = Color::FromRgb8(255, 207, 63);
const Color SOFT = Color::FromRgb8(255, 244, 224, 170);
const Color INK = Color::FromRgb8(90, 52, 32);
const Color TRACK = Color::FromRgb8(60, 30, 44, 230);
const Color VEIL = Color::FromRgb8(30, 14, 30, 180);
const Color WOOD = Color::FromRgb8(150, 78, 40);
const Color WOOD_DARK = Color::FromRgb8(112, 56, 30);

/// The tier colours of the sparkles behind a level-up trophy: the metals of the trophy atlas's
/// cups, wood up to a ruby crown, so a tier's sparks match its cup.
const Color TIER_COLOURS[10] = {Color::FromRgb8(0xA0, 0x6C, 0x3E), Color::FromRgb8(0x8E, 0x99, 0xA4),
                                Color::FromRgb8(0xE0, 0x88, 0x4A), Color::FromRgb8(0xDD, 0xE4, 0xEC),
                                Color::FromRgb8(0xFF, 0xC9, 0x3F), Color::FromRgb8(0x98, 0xDC, 0xE6),
                                Color::FromRgb8(0x3F, 0xCB, 0x8C), Color::FromRgb8(0x6C, 0xC6, 0xFF),
                                Color::FromRgb8(0xB0, 0x7C, 0xF2), Color::FromRgb8(0xF2, 0x50, 0x6E)};

std::shared_ptr<const SpriteAtlas> Atlas(Scene& scene, const char* name) {
    return UIResourceLoadManager::Instance(scene).GetSpriteAtlas(name);
}

/// Sparks in world units (the canvas scales its children, not the particles' flight).
ParticleEmitter& Sparkle(GameObject& o, Scene& scene, const char* sprite, Color colour, const char* layer,
                         int order) {
    // These values are defaults for a short one-off burst. Callers change the returned emitter
    // afterwards, so altering one here reaches each sparkle that does not set that value itself.
    auto& e = o.AddComponent<ParticleEmitter>();
    e.sprite = Sprite::Of(Atlas(scene, "fx"), sprite);
    // Off by default, so whoever holds the emitter decides when it fires; the level bar's glow
    // turns this back on for itself.
    e.playOnAwake = false;
    e.duration = 1.2f;
    e.bursts = {{0.0f, 24}};
    e.lifetime = {0.5f, 1.0f};
    e.speed = {1.5f, 4.0f};
    e.size = {0.2f, 0.45f};
    e.spin = {-180.0f, 180.0f};
    // Sparks shrink to a fifth of their size as they age: one born at 0.45 ends at 0.09.
    e.endSizeFactor = 0.2f;
    e.gravity = 2.0f;
    e.startColor = colour;
    // The end colour differs from the start in alpha alone, so a spark fades out without shifting
    // hue.
    e.endColor = colour.WithAlpha(0.0f);
    e.SetSortingLayerName(layer);
    e.SetSortingOrder(order);
    return e;
}

// Gives o a ClipAnimation holding one clip that waits to be played; looping decorations set
// playAutomatically on the result. A track's path names a child of o, and an empty path means o
// itself, so renaming a child such as "Lid", "Banner" or "Shine" must be matched in its tracks.
ClipAnimation& Clip(GameObject& o, const char* name, float length, bool loop,
                    std::vector<Anim::Track> tracks) {
    auto& animation = o.AddComponent<ClipAnimation>();
    Anim clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.tracks = std::move(tracks);
    animation.clips.push_back(std::move(clip));
    animation.playAutomatically = false;
    return animation;
}

/// A small wooden chest with a gold band and lock; its lid is the child "Lid".
GameObject& Chest(GameObject& parent, Scene& scene, const char* name, Vector2 centre, float scale) {
    const Sprite face = Sprite::Of(Atlas(scene, "ui"), "item");
    const Sprite white = Sprite::Of(Atlas(scene, "ui"), "white");
    GameObject& chest = parent.CreateChild(name);
    chest.SetLocalPosition({centre.x, centre.y, 0});
    // This is the resting scale. A clip that scales the chest itself overwrites it with absolute
    // values, so its keys have to be written for the scale passed in here.
    chest.SetLocalScale({scale, scale, 1});
    UiFactory::Image(chest, "Body", face, {0, -30}, {220, 130}, WOOD).raycastTarget = false;
    UiFactory::Image(chest, "Band", white, {0, -30}, {34, 130}, GOLD).raycastTarget = false;
    GameObject& lid = chest.CreateChild("Lid");
    lid.SetLocalPosition({0, 50, 0});
    UiFactory::Image(lid, "Top", face, {0, 0}, {236, 76}, WOOD_DARK).raycastTarget = false;
    UiFactory::Image(lid, "Band", white, {0, 0}, {34, 76}, GOLD).raycastTarget = false;
    // Made after the body and the lid because it overlaps both: the lock spans -18 to 34, the
    // body's top is at 35 and the lid's lower edge at 12.
    UiFactory::Image(chest, "Lock", face, {0, 8}, {52, 52}, HONEY).raycastTarget = false;
    // Passing true takes in inactive children too, so no part of the chest catches a press meant
    // for something else.
    for (Image* image : chest.GetComponentsInChildren<Image>(true)) image->raycastTarget = false;
    return chest;
}

// A rounded face that lets presses through. Its object is returned so that callers can use it as
// the parent of labels and components, with positions measured from its centre.
GameObject& Pill(GameObject& parent, Scene& scene, const char* name, Vector2 centre, Vector2 size,
                 Color colour) {
    auto& image =
        UiFactory::Image(parent, name, Sprite::Of(Atlas(scene, "ui"), "button"), centre, size, colour);
    image.raycastTarget = false;
    return image.gameObject();
}

// ----- the game screen's top bar -----

/// A few sparks that fly off a score as it changes.
void ScoreSparks(GameObject& text, Scene& scene, int count) {
    // No pointer to the emitter is kept here: it hangs under the score text as "Sparks", and the
    // score displays receive that text's object as their updateEffect.
    auto& sparks = Sparkle(text.CreateChild("Sparks"), scene, "spark", HONEY, "Default", 1);
    sparks.bursts = {{0.0f, count}};
    sparks.duration = 0.6f;
    sparks.lifetime = {0.3f, 0.6f};
    sparks.speed = {1.0f, 2.5f};
    sparks.size = {0.12f, 0.28f};
    sparks.spawnRadius = 0.4f;
}

void RoundScore(GameObject& top, Scene& scene) {
    UiFactory::Text(top, "Label", Localization::T("game-score"), {0, 50}, {400, 50}, 34, SOFT);
    Text& score = UiFactory::Text(top, "TextScore", "0", {0, -16}, {520, 110}, 96, CREAM, true);
    auto& round = top.AddComponent<GameRoundScore>();
    round.textScore = &score;
    round.updateEffect = &score.gameObject();
    ScoreSparks(score.gameObject(), scene, 12);
}

// Builds the day-best pill. Label, date and score sit side by side from -225 to 220, inside the
// pill's half width of 235, so widening one box means moving its neighbours.
void DayBest(GameObject& top, Scene& scene) {
    GameObject& best = Pill(top, scene, "DayBest", {0, -84}, {470, 64}, TRACK);
    auto& display = best.AddComponent<GameDayBestScore>();
    UiFactory::Text(best, "Label", Localization::T("game-best"), {-150, 0}, {150, 56}, 32, HONEY, true);
    display.textDate = &UiFactory::Text(best, "TextDate", "", {-30, 0}, {110, 56}, 30, SOFT);
    display.textScore = &UiFactory::Text(best, "TextScore", "0", {120, 0}, {200, 56}, 38, CREAM, true);
    display.updateEffect = &display.textScore->gameObject();
    ScoreSparks(display.textScore->gameObject(), scene, 8);
}

/// A burst and a banner that pops in over the round score; hidden until a record is beaten.
GameObject& Celebration(GameObject& top, Scene& scene, const char* name, const std::string& text,
                        Color colour, ParticleEmitter*& particle, ClipAnimation*& animation) {
    GameObject& o = top.CreateChild(name);
    o.SetLocalPosition({0, -16, 0});
    // particle and animation are references to the caller's own pointers, so these assignments are
    // what connects the celebration to GameProgress.
    particle = &Sparkle(o, scene, "star", colour, "Default", 1);
    // Two bursts, 50 stars in all; the second comes at 0.35 seconds, just before the banner
    // settles at 0.4.
    particle->bursts = {{0.0f, 30}, {0.35f, 20}};
    GameObject& banner = o.CreateChild("Banner");
    banner.SetLocalPosition({0, -130, 0});
    Pill(banner, scene, "Face", {0, 0}, {340, 70}, colour);
    UiFactory::Text(banner, "Text", text, {0, 0}, {320, 64}, 36, INK, true);
    // The banner grows from 0 to 1.15 at 0.25 seconds, settles at 1 by 0.4, holds until 2.6 and is
    // back at 0 by 3.0, so it vanishes without being deactivated. Its height ends at -130, the
    // position it was built with.
    animation =
        &Clip(o, "celebrate", 3.0f, false,
              {{Anim::Channel::SCALE, "Banner", {{0, 0}, {0.25f, 1.15f}, {0.4f, 1}, {2.6f, 1}, {3.0f, 0}}},
               {Anim::Channel::POSITION_Y, "Banner", {{0, -100}, {0.4f, -130}}}});
    return o;
}

void LevelBar(GameObject& top, Scene& scene, GameProgress& progress) {
    GameObject& row = top.CreateChild("Progress");
    // Along the top edge: the corner buttons and the rotate button below the undo one leave
    // no full-width room lower down.
    row.SetLocalPosition({0, 112, 0});
    // The bar, its track and both trophies are placed from this one width, so a change to
    // BAR_WIDTH moves them together.
    const float w = GameProgress::BAR_WIDTH;
    // 20 wider and 18 taller than the bar, which leaves a rim of 10 at each end and 9 above and
    // below.
    UiFactory::Image(row, "Track", Sprite::Of(Atlas(scene, "ui"), "item"), {0, 0}, {w + 20, 48}, TRACK)
        .raycastTarget = false;
    auto& bar = UiFactory::Image(row, "Bar", Sprite::Of(Atlas(scene, "ui"), "item"), {0, 0}, {w, 30}, GOLD);
    bar.raycastTarget = false;
    // A filled image is revealed by its fill amount rather than resized, so the bar keeps its full
    // width and starts out empty at 0.
    bar.type = Image::Type::FILLED;
    bar.SetFillAmount(0);
    progress.bar = &bar;
    // The marker stays at the middle of the row here; GameProgress receives it as barEffect. Knob
    // and glow are its children, so they follow when it moves.
    GameObject& marker = row.CreateChild("BarEffect");
    progress.barEffect = &marker;
    Pill(marker, scene, "Knob", {0, 0}, {22, 48}, CREAM);
    GameObject& glow = marker.CreateChild("ProgressEffect");
    progress.progressEffect = &glow;
    auto& shine = UiFactory::Image(glow, "Shine", Sprite::Of(Atlas(scene, "ui"), "star"), {0, 0}, {64, 64},
                                   Color::FromRgb8(255, 241, 184, 220));
    shine.raycastTarget = false;
    // Turns the one-off burst into a steady trickle: no bursts, 6 sparks a second, looping and
    // starting by itself. With lifetimes of 0.5 to 1 second about three to six are in the air at
    // once. The negative gravity reverses the pull the other sparkles have.
    auto& sparks = Sparkle(glow, scene, "spark", HONEY, "Default", 1);
    sparks.looping = true;
    sparks.bursts.clear();
    sparks.ratePerSecond = 6;
    sparks.speed = {0.3f, 1.0f};
    sparks.size = {0.1f, 0.25f};
    sparks.gravity = -0.5f;
    sparks.playOnAwake = true;
    // The scale begins and ends at 0.8, so the pulse repeats without a jump in size.
    Clip(glow, "pulse", 1.2f, true,
         {{Anim::Channel::SCALE, "Shine", {{0, 0.8f}, {0.6f, 1.15f}, {1.2f, 0.8f}}},
          {Anim::Channel::ROTATION, "Shine", {{0, 0}, {1.2f, 90}}}})
        .playAutomatically = true;
    // The treasure waits at half-way.
    GameObject& treasure = Chest(row, scene, "Treasure", {0, 6}, 0.3f);
    progress.particleTreasure = &Sparkle(treasure, scene, "star", GOLD, "Default", 1);
    // The scale keys are absolute and start and end at 0.3, the scale the chest was built with;
    // the chest swells to 0.42 while the lid tips to 18 degrees, then both return. Change the
    // scale above and these keys together.
    progress.animationTreasure = &Clip(treasure, "open", 0.6f, false,
                                       {{Anim::Channel::SCALE, "", {{0, 0.3f}, {0.2f, 0.42f}, {0.6f, 0.3f}}},
                                        {Anim::Channel::ROTATION, "Lid", {{0, 0}, {0.2f, 18}, {0.6f, 0}}}});
    treasure.SetActive(false);
    // The centres lie 66 beyond the bar's ends, while the track reaches 10 beyond them. trophy1 is
    // the left one and trophy2 the right.
    progress.trophy1.trophy = &Trophy::Build(scene, row, "Trophy1", {-w / 2 - 66, 8}, 104);
    progress.trophy2.trophy = &Trophy::Build(scene, row, "Trophy2", {w / 2 + 66, 8}, 104);
}

// ----- the rank notices -----

template <class Notice>
void NoticeAt(GameObject& anchor, Scene& scene, const char* name) {
    // Serves both notice types, so a Notice needs the members trophy, textNewRank and
    // textNewRankUp. Both notices begin at START_X, measured from the anchor and not from the
    // screen.
    GameObject& o = anchor.CreateChild(name);
    o.SetLocalPosition({GameNoticeScore::START_X, 0, 0});
    o.SetSize({360, 150});
    auto& face = UiFactory::Image(o, "Face", Sprite::Of(Atlas(scene, "ui"), "item"), {0, 0}, {360, 150},
                                  Color::FromRgb8(255, 251, 242, 240));
    face.raycastTarget = false;
    auto& notice = o.AddComponent<Notice>();
    notice.trophy.trophy = &Trophy::Build(scene, o, "Trophy", {-110, 10}, 110);
    UiFactory::Text(o, "Hash", "No.", {10, 22}, {80, 60}, 30, INK);
    notice.textNewRank =
        &UiFactory::Text(o, "TextNewRank", "", {95, 18}, {120, 90}, 76, Color::FromRgb8(242, 85, 94), true);
    notice.textNewRankUp = &UiFactory::Text(o, "TextNewRankUp", "", {20, -46}, {330, 44}, 28, INK, true);
}

// ----- the windows -----

std::unique_ptr<GameObject> WindowRoot(Scene& scene, const char* name) {
    // The root belongs to the returned pointer until the template's caller takes it over.
    // References to its components stay valid through that move, because the object itself stays
    // where it is on the heap.
    auto root = std::make_unique<GameObject>(name);
    auto& canvas = root->AddComponent<Canvas>();
    canvas.SetSortingLayerName("UIWindow");
    canvas.SetSortingOrder(ProgressTemplates::WINDOW_ORDER);
    // A veil over the round that also takes every press meant for what lies under it.
    UiFactory::Image(*root, "Veil", Sprite::Of(Atlas(scene, "ui"), "white"), {0, 0}, {1080, 1920}, VEIL);
    return root;
}

// The panel sits 40 above the centre of the root, and its contents are placed from the panel's own
// centre. In the level-up window, 940 high, the edges are at 470 and -470.
GameObject& Panel(GameObject& root, Scene& scene, Vector2 size) {
    auto& panel = UiFactory::Image(root, "Main", Sprite::Of(Atlas(scene, "ui"), "panel"), {0, 40}, size);
    return panel.gameObject();
}

// Builds the window's tree and fills the pointers LevelUp works with. What depends on the level
// stays blank: no numeral sprite, no level text, and all ten sparkles inactive.
std::unique_ptr<GameObject> BuildLevelUp(Scene& scene) {
    auto root = WindowRoot(scene, "LevelUp");
    auto& window = root->AddComponent<Modules::LevelUp::Scripts::LevelUp>();
    GameObject& panel = Panel(*root, scene, {820, 940});
    window.main = &panel;
    // The wording is looked up while the window is being built, which happens on first use and not
    // at registration.
    UiFactory::Text(panel, "Title", Localization::T("level-up-title"), {0, 370}, {760, 110}, 86, INK, true);
    auto& halo = UiFactory::Image(panel, "Halo", Sprite::Of(Atlas(scene, "ui"), "star"), {0, 130}, {400, 400},
                                  Color::FromRgb8(255, 215, 102, 120));
    halo.raycastTarget = false;
    // One full turn in 10 seconds; 0 and 360 degrees look the same, so the loop has no visible
    // seam.
    Clip(halo.gameObject(), "turn", 10.0f, true, {{Anim::Channel::ROTATION, "", {{0, 0}, {10.0f, 360}}}})
        .playAutomatically = true;
    GameObject& particles = panel.CreateChild("Particles");
    particles.SetLocalPosition({0, 130, 0});
    // Higher tiers sparkle more richly: tier 1 bursts 12 stars, adds 3.6 a second and reaches
    // speed 1.75, while tier 10 bursts 30, adds 9 a second and reaches 3.1. The bounds must match
    // the ten entries of TIER_COLOURS.
    for (int tier = 1; tier <= 10; ++tier) {
        GameObject& p = particles.CreateChild("Particle_" + std::to_string(tier));
        // Emitters carry a sorting of their own, so this one is put on the window's layer one step
        // above its canvas, at 11 over 10; otherwise the panel would cover the stars.
        auto& e = Sparkle(p, scene, "star", TIER_COLOURS[tier - 1], "UIWindow",
                          ProgressTemplates::WINDOW_ORDER + 1);
        e.looping = true;
        e.duration = 2.0f;
        // Born on a ring around the cup and flying outwards, so they frame it instead of hiding it.
        e.bursts = {{0.0f, 10 + 2 * tier}};
        e.ratePerSecond = 3.0f + 0.6f * tier;
        e.speed = {0.6f, 1.6f + 0.15f * tier};
        e.size = {0.3f, 0.55f};
        e.lifetime = {0.8f, 1.4f};
        e.spawnRadius = 2.3f;
        e.gravity = 0.4f;
        p.SetActive(false);
        // Added in tier order, so the sparkle of a tier is at index tier - 1.
        window.listParticles.push_back(&p);
    }
    window.trophy.trophy = &Trophy::Build(scene, panel, "Trophy", {0, 130}, 220);
    Pill(panel, scene, "RomanBadge", {0, -50}, {120, 120}, Color::FromRgb8(112, 56, 30));
    // Starts without a sprite; the numeral belongs to the step within the tier and comes from
    // spriteAtlasRoman, set just below.
    auto& roman = UiFactory::Image(panel, "ImageRoman", Sprite(), {0, -50}, {96, 96});
    roman.raycastTarget = false;
    window.imageRoman = &roman;
    window.spriteAtlasRoman = Atlas(scene, "roman");
    window.textLevel = &UiFactory::Text(panel, "TextLevel", "", {0, -175}, {700, 84}, 62, INK, true);
    // The click handler keeps a plain pointer to the window. The button lives in the window's own
    // tree, so the two are destroyed together.
    auto* w = &window;
    UiFactory::Button(panel, "BtnClose", Sprite::Of(Atlas(scene, "ui"), "button"),
                      Localization::T("level-up-continue"), {0, -350}, {420, 130}, 52, [w] { w->OnClose(); });
    return root;
}

// Builds the treasure window around a larger chest, handing OpenTreasure the burst, the clip and
// the count text that its OnShow starts and fills.
std::unique_ptr<GameObject> BuildOpenTreasure(Scene& scene) {
    auto root = WindowRoot(scene, "OpenTreasure");
    auto& window = root->AddComponent<Modules::OpenTreasure::Scripts::OpenTreasure>();
    GameObject& panel = Panel(*root, scene, {760, 800});
    UiFactory::Text(panel, "Title", Localization::T("open-treasure-title"), {0, 300}, {700, 110}, 86, INK,
                    true);
    auto& halo = UiFactory::Image(panel, "Halo", Sprite::Of(Atlas(scene, "ui"), "star"), {0, 40}, {560, 560},
                                  Color::FromRgb8(255, 215, 102, 120));
    halo.raycastTarget = false;
    Clip(halo.gameObject(), "turn", 10.0f, true, {{Anim::Channel::ROTATION, "", {{0, 0}, {10.0f, 360}}}})
        .playAutomatically = true;
    GameObject& chest = Chest(panel, scene, "Chest", {0, 40}, 1.3f);
    window.particle = &Sparkle(chest, scene, "star", GOLD, "UIWindow", ProgressTemplates::WINDOW_ORDER + 1);
    // The second, larger burst at 0.5 seconds falls in the middle of the lid's rise and matches
    // SOUND_DELAY.
    window.particle->bursts = {{0.0f, 30}, {0.5f, 40}};
    window.particle->speed = {2.0f, 5.0f};
    // The chest shakes by 8 degrees either way and is level again at 0.4 seconds, when the lid
    // starts to rise from 50, its built height, to 80. The scale overshoots to 1.45 and ends at
    // 1.3, the scale passed to Chest. The lid's last keys leave it open.
    window.animationTreasure =
        &Clip(chest, "open", 1.0f, false,
              {{Anim::Channel::SCALE, "", {{0, 0.6f}, {0.3f, 1.45f}, {0.5f, 1.3f}}},
               {Anim::Channel::ROTATION, "", {{0, -8}, {0.1f, 8}, {0.2f, -8}, {0.3f, 8}, {0.4f, 0}}},
               {Anim::Channel::POSITION_Y, "Lid", {{0.4f, 50}, {0.6f, 80}}},
               {Anim::Channel::ROTATION, "Lid", {{0.4f, 0}, {0.6f, 14}}}});
    UiFactory::Text(panel, "Prop", Localization::T("props-title"), {0, -140}, {700, 56}, 38, INK);
    // Empty until OnShow's timer writes the count, such as "X1", two seconds after opening.
    window.textPropCount = &UiFactory::Text(panel, "TextPropCount", "", {0, -222}, {300, 96}, 80,
                                            Color::FromRgb8(242, 85, 94), true);
    auto* w = &window;
    UiFactory::Button(panel, "BtnClose", Sprite::Of(Atlas(scene, "ui"), "button"),
                      Localization::T("common-ok"), {0, -330}, {360, 110}, 50, [w] { w->OnClose(); });
    return root;
}

}  // namespace

void ProgressTemplates::Register(Scene& scene) {
    // ProgressWindows must know the scene before a controller asks for a window, since Create
    // returns null without one.
    ProgressWindows::Use(&scene);
    // Registration builds nothing yet. The builders hold the scene by reference and run when a
    // window is instantiated, so the scene has to outlive its registered templates.
    scene.templates().Register(Modules::LevelUp::Scripts::LevelUp::TEMPLATE,
                               [&scene] { return BuildLevelUp(scene); });
    scene.templates().Register(Modules::OpenTreasure::Scripts::OpenTreasure::TEMPLATE,
                               [&scene] { return BuildOpenTreasure(scene); });
}

void ProgressTemplates::BuildTop(Scene& scene, GameObject& top) {
    RoundScore(top, scene);
    DayBest(top, scene);
    // Added before the celebrations and the level bar, because those store their emitters, clips,
    // images and trophies in it.
    auto& progress = top.AddComponent<GameProgress>();
    Celebration(top, scene, "BestRecord", Localization::T("game-day-best-record"), HONEY,
                progress.particleBestRecord, progress.animationBestRecord);
    Celebration(top, scene, "NewRecord", Localization::T("game-end-new-record"),
                Color::FromRgb8(255, 143, 63), progress.particleNewRecord, progress.animationNewRecord);
    LevelBar(top, scene, progress);
}

void ProgressTemplates::BuildNotices(Scene& scene, GameObject& root) {
    // A canvas of its own: the notices slide in over the board, whose pieces draw above the screen.
    GameObject& layer = root.CreateChild("Notices");
    auto& canvas = layer.AddComponent<Canvas>();
    // This canvas sits inside the game screen's tree, so it has to override the inherited sorting
    // for its own layer and order to count. At -50 it stays below the windows' 10 on the same
    // layer.
    canvas.overrideSorting = true;
    canvas.SetSortingLayerName("UIWindow");
    canvas.SetSortingOrder(NOTICE_ORDER);
    GameObject& anchor = layer.CreateChild("Anchor");
    // Both notices share this anchor near the top left. A notice at x 0 on it would span -470 to
    // -110, inside the left edge at -540 of a canvas 1080 wide.
    anchor.SetLocalPosition({-290, 780, 0});
    NoticeAt<GameNoticeScoreDay>(anchor, scene, "NoticeScoreDay");
    NoticeAt<GameNoticeScoreDayHighest>(anchor, scene, "NoticeScoreDayHighest");
}

}  // namespace Main
