// A round without a window: a scene with physics, the play templates over stand-in atlases, a
// game screen stand-in that owns the board model, the round score, and a hand that drags pieces
// through the scene's real pointer routing. Boards are written as nine rows of digits, y = 0 first.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/Random.h"
#include "platform/box2d/Physics2D.h"
#include "play/BoardManager.h"
#include "play/PlayTemplates.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/SingleBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "play/TrayDrag.h"
#include "progress/ArchiveManager.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"

using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::BoardGrid;

/// Answers queued values (clamped into each asked range) and records the ranges asked.
class ScriptedRandom final : public Platform::Random {
public:
    // Answers are taken from the front, one per Range call. Once the queue is empty, Range gives
    // the lowest value of the range asked, so an unscripted draw is still predictable.
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    int Range(int minInclusive, int maxExclusive) override {
        asked.emplace_back(minInclusive, maxExclusive);
        int v = minInclusive;
        if (!values.empty()) {
            v = values.front();
            values.pop_front();
        }
        // The upper bound is exclusive, so Range(0, 3) with 7 queued gives 2. The inner max keeps
        // the bounds in order for an empty range: Range(5, 5) gives 5, where std::clamp with
        // bounds 5 and 4 would be undefined.
        return std::clamp(v, minInclusive, std::max(minInclusive, maxExclusive - 1));
    }
    // Neither uses up a queued value nor is recorded in asked.
    double Value() override { return 0.0; }
    using Random::Range;
    /// The draws of one dealt piece: its shape, then rotation 0.
    void QueuePiece(int shape) {
        values.push_back(shape);
        // The second draw decides the dealt turn: 1 means none, and LargeTrayTest queues 1 + 100 *
        // turns to get others. Both draws must be queued for each piece, or the next piece reads
        // its shape from the wrong value.
        values.push_back(1);
    }
};

class FakeRoundScreen final : public RoundScreen {
public:
    bool window = false;
    bool guideFinished = true;
    int step = 3;
    bool revokeShown = false;
    // Registration lasts exactly as long as the object, so a fixture member is in place before
    // SetUp runs and gone after the test.
    FakeRoundScreen() { Register(*this); }
    ~FakeRoundScreen() override { Unregister(*this); }
    bool OpenUIWindow() const override { return window; }
    int forceGuideStep() const override { return step; }
    bool NewbGuideFinished() override { return guideFinished; }
    void ChangeRevokeButtonStatus(bool status) override {
        // Before the guide is finished the request is dropped and revokeShown keeps its last
        // value.
        if (guideFinished) revokeShown = status;
    }
};

/// Frames of every atlas sprite the templates ask for, without pixels.
inline std::shared_ptr<const Platform::SpriteAtlas> StandInAtlas(const std::string& path) {
    // Every frame gets the same 100 by 100 rectangle, so sprites differ by name only.
    std::vector<Platform::SpriteFrame> frames;
    auto add = [&](std::string name) { frames.push_back({std::move(name), 0, 0, 100, 100}); };
    if (path == "Atlas/block") {
        // Names run from "00" to "88", the x digit first.
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) add(std::to_string(x) + std::to_string(y));
        for (const char* n : {"000", "slot", "highlight", "shadow", "board", "savebox"}) add(n);
    } else {
        for (const char* n : {"spark", "star", "button", "finger", "white", "item", "panel"}) add(n);
    }
    // Cuts the six characters of "Atlas/", so "Atlas/block" becomes "block".
    return std::make_shared<const Platform::SpriteAtlas>(path.substr(6), 1000, 1000, std::move(frames));
}

class PlayFixture : public ::testing::Test {
protected:
    // Declared first because physics is built from it. Members are destroyed in reverse order, so
    // the scene goes last, after the random source and the store.
    Platform::Scene scene;
    Platform::Physics2D physics{scene};
    ScriptedRandom rules;
    FakeRoundScreen screen;
    Platform::MemoryPreferenceStore store;
    Platform::GameObject* camera = nullptr;
    // Null until StartRound or the test itself creates the round, so the helpers below that read
    // the manager need that first.
    TheBlockManager* manager = nullptr;
    BoardManager* board = nullptr;
    Main::GameRoundScore* roundScore = nullptr;

    void SetUp() override {
        // Process-wide state is cleared before anything is installed. The store has to be set
        // before the archive initialises from it, and the loader and random source before a round
        // is created.
        Testing::ResetProcessState();
        Main::ArchiveManager::UseStore(&store);
        ASSERT_TRUE(Main::ArchiveManager::Initialize());
        Platform::UIResourceLoadManager::SetAtlasLoader(StandInAtlas);
        TheBlockManager::SetRulesRandom(&rules);
        PlayTemplates::Register(scene);
        camera = &scene.CreateObject("Main Camera");
        auto& progress = scene.CreateObject("Progress");
        progress.AddComponent<Main::GameProgress>();
        roundScore = &progress.AddComponent<Main::GameRoundScore>();
    }

    void TearDown() override {
        // The static pointer to rules must be cleared here, since the member dies with the
        // fixture.
        TheBlockManager::SetRulesRandom(nullptr);
        Platform::UIResourceLoadManager::SetAtlasLoader(nullptr);
        Testing::ResetProcessState();
    }

    /// What the game screen does for a new round; the tray gets these shapes in slots 0, 1, 2.
    void StartRound(std::array<int, 3> shapes, const std::vector<std::string>& rows = {}) {
        manager = scene.Instantiate("TheBlockManager", camera)->GetComponent<TheBlockManager>();
        manager->Show();
        board = scene.Instantiate("BoardManager", camera)->GetComponent<BoardManager>();
        board->Init();
        board->Show();
        // Filling needs the manager for its round and as the parent of the placed pieces, and
        // comes before the deal.
        if (!rows.empty()) Fill(rows);
        for (int s : shapes) rules.QueuePiece(s);
        manager->CreateBlocks(3);
        Frames(60);  // the slide-in takes 0.8 s
    }

    /// Puts placed cells where the rows have a 1, as the guide's pre-filling does.
    void Fill(const std::vector<std::string>& rows) {
        BoardGrid filled = manager->Round().Board();
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                // The text is indexed like the grid, row y first, while InitFitBoardBlocks takes x
                // first. Nine rows of nine characters are required, as nothing checks the lengths.
                if (rows[y][x] != '1') continue;
                filled[y][x] = 1;
                auto* piece =
                    scene.Instantiate("Block-1-1", &manager->gameObject())->GetComponent<TheBlock>();
                piece->Init(*manager, 0, nullptr);
                piece->InitFitBoardBlocks(x, y);
                piece->SetPickable(false);
            }
        // The round the pieces show holds the same board.
        const auto& round = manager->Round();
        // Only the board differs; tray, undo, score, streak, revival and rotate mode are handed
        // back as they were.
        manager->ContinueRound(Modules::Round::Scripts::RoundState::Restore(
            filled, round.Tray(), round.Undo(), round.Score(), round.Streak(), round.RevivalSpent(),
            round.RotateMode()));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60.0);
    }

    void Play(std::vector<PointerStep> steps) {
        auto& input = scene.input();
        auto& viewport = scene.viewport();
        for (const PointerStep& step : steps) {
            const Platform::Vector2 at = viewport.WorldToWindow(step.world);
            if (step.phase == PointerStep::Phase::PRESS) input.QueuePress(0, at);
            if (step.phase == PointerStep::Phase::MOVE) input.QueueMove(0, at);
            if (step.phase == PointerStep::Phase::RELEASE) input.QueueRelease(0, at);
            // One frame per step lets the router handle press, move and release separately. A list
            // without its release leaves the piece held, which several tests rely on.
            Frames(1);
        }
    }
    void DragToBoard(TheBlock* piece, int x, int y) {
        // The assertion leaves only this helper: the test is marked failed and goes on without the
        // drag.
        ASSERT_NE(piece, nullptr);
        Play(TrayDrag::ToBoard(*piece, x, y));
    }
    void DragToSaveBox(TheBlock* piece) {
        ASSERT_NE(piece, nullptr);
        Play(TrayDrag::ToSaveBox(*piece));
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Read from the round's model, not from the pieces on screen; BoardCells counts those.
        for (const auto& row : manager->Round().Board()) {
            std::string r;
            for (int v : row) r += static_cast<char>('0' + v);
            rows.push_back(r);
        }
        return rows;
    }
    std::size_t BoardCells() const {
        std::size_t n = 0;
        for (const SingleBlock* c : manager->fitSingleBlockList) n += c->isFit ? 1 : 0;
        return n;
    }
    std::int64_t Score() const { return roundScore->score; }
};
