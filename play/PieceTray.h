// What the pieces and the new-player guide need of the tray manager: the lists they share with
// it and the steps of a drop they hand back to it. TheBlockManager implements it and registers
// itself while it exists; pieces and the guide ask PieceTray::Current() and never include the
// manager, which includes them, so the dependency points one way (as RoundScreen does for the
// game screen).
#pragma once

#include <vector>

#include "board/EliminateList.h"
#include "engine/SceneSingleton.h"
#include "round/RoundState.h"

namespace Platform {
struct Vector3;
}
class CombEffect;
class LightTips;
class NewbGuideManager;
class SaveBoxManager;
class SingleBlock;
class TheBlock;

/// PieceTray::Current(): the tray of the running round, or null while none exists.
class PieceTray : public Platform::SceneSingleton<PieceTray> {
public:
    virtual ~PieceTray() = default;

    /// The round the pieces show; it changes only through its intents, which the pieces send
    /// and whose answers they animate.
    Modules::Round::Scripts::RoundState& Round() { return _round; }
    const Modules::Round::Scripts::RoundState& Round() const { return _round; }
    /// Hints shown in this round (each position counted once), kept with the round.
    int hintsUsed = 0;

    /// The pieces in the tray and the save box.
    std::vector<TheBlock*> theBlocksScriptList;
    /// Every cell of every piece dealt this round.
    std::vector<SingleBlock*> fitSingleBlockList;
    SaveBoxManager* saveBoxManager = nullptr;
    std::vector<LightTips*> lightTipsList;
    /// The guide overlay made beneath the tray.
    NewbGuideManager* newbGuideManager = nullptr;
    /// The piece whose drop the undo button would take back: the last drop, while the round
    /// offers it back.
    TheBlock* RevokablePiece() const { return _round.Undo() ? _lastDrop : nullptr; }
    /// The piece the round's last accepted drop moved onto the board.
    void SetLastDrop(TheBlock* piece) { _lastDrop = piece; }
    /// The lines cleared by the last drop.
    Modules::BlockGame::Scripts::EliminateList eliminateList;
    /// The combo and the streak effect.
    std::vector<CombEffect*> combOrStreakEffectList;

    /// The piece object of the piece the round holds in the save box, or null.
    virtual TheBlock* HeldPiece() const = 0;
    /// Deals count (3) pieces into slots 0 .. count-1.
    virtual void CreateBlocks(int count) = 0;
    virtual void SetBlockRotateIconShowOrHide(TheBlock& theBlock, bool rotate) = 0;
    /// After a turned piece was placed and its prop spent.
    virtual void EndRotateModeWithoutProps() = 0;
    /// The move test with its hints; true when no move is left.
    virtual bool CheckGuide() = 0;
    /// The move test after a drop; with no move left the round ends.
    virtual void CheckGameIsOver() = 0;
    virtual void PlayCombAndEncouragementAudio(int count) = 0;
    /// duration: the host's vibration value (50 on press, 100 after a clear).
    virtual void GameVibrator(int duration) = 0;
    /// Queues the fall-down of a drop's cleared cells.
    virtual void ScheduleFallDown(std::vector<SingleBlock*> cells) = 0;
    /// Whether the world point lies inside the save box's area.
    virtual bool InSaveBox(const Platform::Vector3& world) const = 0;
    /// Completes the current guide step after duration seconds.
    virtual void NextNewbGuideStep(float duration) = 0;
    /// Keeps the round for a relaunch, after a drop or a move into the save box.
    virtual void KeepRound() = 0;

protected:
    Modules::Round::Scripts::RoundState _round;
    TheBlock* _lastDrop = nullptr;
};
