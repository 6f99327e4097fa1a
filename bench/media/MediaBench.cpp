// What the media layer costs a frame and the start-up. Physics: one frame's physics phase with
// the busiest fall-down the game has (45 falling cells with colliders, a catch area, the board
// area and three pick-up areas that follow their pieces); it must stay well inside the 1 ms
// update budget. Sounds: synthesising every clip once, which happens at start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Scene.h"
#include "platform/box2d/BoxCollider2D.h"
#include "platform/box2d/Physics2D.h"
#include "platform/box2d/Rigidbody2D.h"
#include "progress/AudioClips.h"

namespace {

using namespace Platform;

void BM_PhysicsFrameWith45FallingCells(benchmark::State& state) {
    Scene scene;
    Physics2D physics(scene);
    GameObject& manager = scene.CreateObject("TheBlockManager");
    GameObject& board = scene.CreateObject("Board", &manager);
    board.AddComponent<BoxCollider2D>().size = {9.0f, 9.0f};
    GameObject& catchArea = scene.CreateObject("CatchArea", &manager);
    catchArea.SetPosition({0.0f, -14.0f, 0.0f});
    auto& trigger = catchArea.AddComponent<BoxCollider2D>();
    trigger.size = {40.0f, 1.0f};
    trigger.isTrigger = true;
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        GameObject& piece = scene.CreateObject("Piece", &manager);
        piece.AddComponent<BoxCollider2D>().size = {2.0f, 2.0f};
        pieces.push_back(&piece);
    }
    std::vector<GameObject*> cells;
    for (int i = 0; i < 45; ++i) {
        GameObject& cell = scene.CreateObject("BlockBoom1(Clone)", &manager);
        cell.SetLayer("BlockBoom");
        cell.SetPosition({(i % 9) - 4.0f, (i / 9) - 2.0f, 0.0f});
        cell.AddComponent<BoxCollider2D>().size = {0.8f, 0.8f};
        auto& rb = cell.AddComponent<Rigidbody2D>();
        rb.SetGravityScale(4.0f);
        rb.SetDrag(0.5f);
        cells.push_back(&cell);
    }
    physics.SetLayerCollision("BlockBoom", "BlockBoom", false);
    int frame = 0;
    for (auto _ : state) {
        // The pieces move every frame as a drag would; fallen cells go back to the top.
        for (GameObject* piece : pieces) piece->SetPosition({0.01f * (frame % 100), -8.2f, 0.0f});
        for (GameObject* cell : cells) {
            if (cell->position().y < -13.0f) cell->SetPosition({cell->position().x, 2.0f, 0.0f});
        }
        physics.PreUpdate(1.0f / 60.0f);
        ++frame;
    }
}
BENCHMARK(BM_PhysicsFrameWith45FallingCells)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        for (int id = 0; id < Main::AUDIO_LIST_COUNT; ++id) {
            benchmark::DoNotOptimize(Main::AudioClips::Make(static_cast<Main::AUDIO_LIST>(id)));
        }
    }
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
