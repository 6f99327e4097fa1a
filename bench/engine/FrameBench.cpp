// The frame budget of the busiest scene the game will have, headless at 540 x 960 in SDL's
// software renderer: a full board (81 slots, 60 placed cells with shadows), three tray pieces,
// 45 cells falling through the physics world, two bursts of 30 particles a second, twenty texts (two of them
// counting every frame) and a window with its veil over it all. 600 frames of 1/60 s; the update (scripts,
// tweens, timers, physics) and the drawing (draw list, rasterising, present) are timed apart and reported as
// CPU milliseconds per frame, median and 99th percentile, with the process's peak memory. Budgets: update < 1
// ms, drawing < 8 ms, peak < 150 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/box2d/BoxCollider2D.h"
#include "platform/box2d/Physics2D.h"
#include "platform/box2d/Rigidbody2D.h"
#include "platform/sdl/SdlEngine.h"

namespace {

using namespace Platform;

// Builds a crowded scene out of plain scene objects, steps the engine through it frame by frame,
// and reports how long each frame's update and drawing took. Four builders fill one scene with the
// board and tray, falling bodies, particle emitters and interface, mostly through two small
// helpers that make an object carrying a sprite or a text. The physics world has to exist before
// the falling cells are built, because that builder looks it up from the scene. The interface
// builder hands back the two texts whose content changes every frame. The engine measures its own
// phases, and the samples are reduced to percentiles once the loop is over.
GameObject& SpriteObject(Scene& scene, GameObject* parent, const std::string& name, Sprite sprite, Vector3 at,
                         const char* layer, int order) {
    GameObject& o = scene.CreateObject(name, parent);
    o.SetLocalPosition(at);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.SetSprite(std::move(sprite));
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
    return o;
}

Text& TextObject(Scene& scene, GameObject& parent, const std::string& text, Vector2 at, float size) {
    GameObject& o = scene.CreateObject("Text", &parent);
    o.SetLocalPosition({at.x, at.y, 0});
    // The box is a fixed 600 wide and grows in height with the font: size 90 gives 126.
    o.SetSize({600, size * 1.4f});
    auto& t = o.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = size;
    t.raycastTarget = false;
    return t;
}

void BuildBoard(Scene& scene, Sdl::SdlArtLibrary& art) {
    const auto block = art.Atlas("block");
    GameObject& board =
        SpriteObject(scene, nullptr, "Board", Sprite::Of(block, "board"), {0, 1.2f, 0}, "Default", 0);
    int placed = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Column digit then row digit, so x = 3, y = 7 gives "37"; the same string names the
            // slot, the cell and the cell's sprite.
            const std::string xy = std::to_string(x) + std::to_string(y);
            const Vector3 at{x - 4.0f, y - 4.0f, 0};
            SpriteObject(scene, &board, "Slot" + xy, Sprite::Of(block, "slot"), at, "Default", 1);
            // The pattern skips squares where x + y is a multiple of 4, since 7x + 3y and 3(x + y)
            // leave the same remainder. That is 21 of the 81 slots, which leaves exactly 60 cells,
            // so the cap agrees with the pattern and would matter if the pattern were loosened.
            if ((x * 7 + y * 3) % 4 == 0 || placed >= 60) continue;
            ++placed;
            GameObject& cell =
                SpriteObject(scene, &board, "Cell" + xy, Sprite::Of(block, xy), at, "Block", 130);
            // The shadow shifts away from the board's centre in proportion to distance: none at x
            // = 4, and -0.28 at x = 0. Its order 120 keeps it below the cells at 130, even those
            // next to it.
            SpriteObject(scene, &cell, "Shadow", Sprite::Of(block, "shadow"),
                         {(x - 4) * 0.07f, (y - 4) * 0.07f, 0}, "Block", 120);
        }
    const float trayX[] = {-3.6f, 0.0f, 3.6f};
    for (int p = 0; p < 3; ++p) {
        GameObject& piece = scene.CreateObject("Piece" + std::to_string(p));
        piece.SetLocalPosition({trayX[p], -6.6f, 0});
        if (p != 1) piece.SetLocalScale({0.6f, 0.6f, 1});  // the middle one is held, at full size
        for (int c = 0; c < 4; ++c) {
            GameObject& cell =
                SpriteObject(scene, &piece, "Cell", Sprite::Of(block, "000"),
                             {static_cast<float>(c % 2), static_cast<float>(c / 2), 0}, "Block", 90);
            SpriteObject(scene, &cell, "Shadow", Sprite::Of(block, "shadow"), {}, "Block", 80);
        }
        // Endless back-and-forth between -6.6 and -6.3 keeps a tween running on each piece for the
        // whole measurement.
        Tweens::LocalMoveY(piece, -6.3f, 0.8f).SetLoops(-1, LoopType::YOYO);
    }
}

void BuildFalling(Scene& scene, Sdl::SdlArtLibrary& art) {
    const auto block = art.Atlas("block");
    GameObject& holder = scene.CreateObject("Falling");
    for (int i = 0; i < 45; ++i) {
        GameObject& cell =
            SpriteObject(scene, &holder, "BlockBoom(Clone)", Sprite::Of(block, std::to_string(i % 9) + "4"),
                         {(i % 9) - 4.0f, (i / 9) - 2.0f, 0}, "Block", 200);
        cell.SetLayer("BlockBoom");
        cell.AddComponent<BoxCollider2D>().size = {0.9f, 0.9f};
        auto& rb = cell.AddComponent<Rigidbody2D>();
        // Gravity rises from 0.3 to 1.18 and spin runs from 40 down to -48 across the cells, so
        // they spread apart and turn at different angles instead of moving as one block.
        rb.SetGravityScale(0.3f + 0.02f * i);
        rb.SetDrag(0.5f);
        rb.SetAngularVelocity(40.0f - 2.0f * i);
    }
    // Falling cells pass through one another. The lookup is dereferenced unchecked, so a Physics2D
    // must already have been created for this scene.
    Physics2D::Of(&scene)->SetLayerCollision("BlockBoom", "BlockBoom", false);
}

void BuildSparks(Scene& scene, Sdl::SdlArtLibrary& art) {
    // Two line-clear effects going at once: bursts of sparks and stars thrown up and falling.
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.CreateObject("LineEffect");
        o.SetLocalPosition({i ? 2.0f : -2.0f, 1.0f, 0});
        auto& e = o.AddComponent<ParticleEmitter>();
        e.sprite = Sprite::Of(art.Atlas("fx"), i ? "star" : "spark");
        e.SetSortingLayerName("Block");
        e.SetSortingOrder(300);
        // Looping over a one-second duration repeats the burst at time 0, giving 30 new particles
        // per emitter each second.
        e.looping = true;
        e.duration = 1.0f;
        e.bursts = {{0.0f, 30}};
        e.lifetime = {0.6f, 1.0f};
        e.speed = {2.0f, 5.0f};
        e.size = {0.3f, 0.6f};
        e.spin = {-180.0f, 180.0f};
        e.gravity = 6.0f;
        e.spreadDegrees = 120.0f;
        e.endSizeFactor = 0.4f;
    }
}

// Returns pointers to the two counters; the scene's objects hold the components, so the pointers
// are good for as long as those objects exist.
std::vector<Text*> BuildInterface(Scene& scene, Sdl::SdlArtLibrary& art) {
    const auto ui = art.Atlas("ui");
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    std::vector<Text*> counting;
    counting.push_back(&TextObject(scene, canvas, "0", {0, 820}, 90));
    counting.push_back(&TextObject(scene, canvas, "0", {-380, 820}, 40));
    const char* labels[] = {"Best 最高分",   "Level 等级",  "Today 今日", "Rank 排名", "Combo x3",
                            "Great! 太棒了", "Rotate 旋转", "Undo 撤销",  "Save 保存", "Settings 设置"};
    for (int i = 0; i < 10; ++i)
        TextObject(scene, canvas, labels[i], {-300.0f + 600.0f * (i % 2), 700.0f - 40.0f * i}, 36);
    GameObject& window = scene.CreateObject("Window", &canvas);
    GameObject& veil = scene.CreateObject("Veil", &window);
    veil.SetSize({1080, 1920});
    // Alpha 0.5 means the veil is blended over what lies beneath it.
    veil.AddComponent<Image>().SetColor(Color(0.1f, 0.05f, 0.1f, 0.5f));
    GameObject& panel = scene.CreateObject("Panel", &window);
    panel.SetSize({920, 1200});
    panel.AddComponent<Image>().SetSprite(Sprite::Of(ui, "panel"));
    for (int i = 0; i < 8; ++i)
        TextObject(scene, panel, "Music 音乐 " + std::to_string(i), {0, 450.0f - 110.0f * i}, 44);
    GameObject& button = scene.CreateObject("Button", &panel);
    button.SetLocalPosition({0, -500, 0});
    button.SetSize({480, 150});
    button.AddComponent<Image>().SetSprite(Sprite::Of(ui, "button"));
    return counting;
}

// Takes the samples by value because it sorts them, leaving the caller's frame order intact. The
// rank is rounded to the nearest index: with 600 samples, 0.5 picks v[300] and 0.99 picks v[593].
// The vector must not be empty, as size() - 1 would wrap around.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

void BM_BusiestFrame(benchmark::State& state) {
    std::string error;
    Sdl::SdlEngine::Options options;
    options.headless = true;
    auto engine = Sdl::SdlEngine::Start(options, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    // A fixed seed, so the effects draw on the same random sequence in each run.
    SeededRandom effects(7);
    Scene& scene = engine->scene();
    scene.SetEffectRandom(effects);
    // Must come before BuildFalling, which fetches this world through the scene.
    auto physics = std::make_unique<Physics2D>(scene);
    BuildBoard(scene, engine->art());
    BuildFalling(scene, engine->art());
    BuildSparks(scene, engine->art());
    const std::vector<Text*> counting = BuildInterface(scene, engine->art());

    std::vector<double> update, draw;
    for (auto _ : state) {
        // Cleared per iteration, so the percentiles describe the last iteration's 600 frames.
        update.clear();
        draw.clear();
        for (int frame = 0; frame < 600; ++frame) {
            // Multiplying by 37 gives both counters a new string each frame, from "0" up to
            // "22163", so their text is never the same two frames running.
            for (Text* t : counting) t->SetText(std::to_string(frame * 37));
            engine->Frame(Sdl::SdlEngine::FRAME_SECONDS);
            // Both timings belong to the frame just run, so they are read before the next one.
            update.push_back(engine->updateMilliseconds());
            draw.push_back(engine->drawMilliseconds());
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["update_median_ms"] = Percentile(update, 0.5);
    state.counters["update_p99_ms"] = Percentile(update, 0.99);
    state.counters["draw_median_ms"] = Percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
    state.counters["draw_commands"] = static_cast<double>(engine->drawList().commands.size());
    state.counters["rotated_quads"] = engine->renderer().quads().rotated();
    state.counters["scaled_quads"] = engine->renderer().quads().scaled();
    // Linux reports ru_maxrss in kilobytes, hence the division by 1024. It is the peak of the
    // whole process, start-up included, not of these frames alone.
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
    // Takes the physics world down while the engine and its scene are still alive.
    physics.reset();
}
// One iteration is already 600 frames, so the library's own time covers the whole run; the
// per-frame figures are in the counters.
BENCHMARK(BM_BusiestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
