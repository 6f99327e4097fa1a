// One piece: its shape and rotation, its cells, and the hand that moves it. A press lifts and
// enlarges it; while it is dragged the board shows where it would land and which cells would be
// cleared; the release drops it into the board (and starts the move's scoring and clearing) or
// sends it home or into the save box. Undo brings a dropped piece back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/BlockShape.h"
#include "board/EliminateList.h"
#include "board/MoveScore.h"
#include "board/Position.h"
#include "engine/Component.h"
#include "engine/PointerHandler.h"
#include "engine/Vector3.h"
#include "round/RoundState.h"

namespace Modules::BlockGame::Scripts {
class BlockGame;
}
namespace Platform {
class InputArea;
}
class BlockRotateIcon;
class SingleBlock;
class SingleBoardBlock;
class PieceTray;

class TheBlock final : public Platform::Component, public Platform::PointerHandler {
public:
    using SHAPE_TYPE = Modules::BlockGame::Scripts::BlockShape::SHAPE_TYPE;
    using EliminateList = Modules::BlockGame::Scripts::EliminateList;
    using Position = Modules::BlockGame::Scripts::Position;

    static constexpr float ZoomScaleMouseDragDown = 3.6666667f;
    static constexpr float ZoomScaleMouseDragUp = 3.3333333f;
    static constexpr int DefaultBlockSorting = 30;
    static constexpr int MouseDragBlockSorting = 150;
    static constexpr int MouseDragUpBlockSorting = 90;
    /// How long a press in rotate mode must last before it drags instead of turning.
    static constexpr float HOLD_TO_DRAG_SECONDS = 0.2f;
    /// Large tray pieces rest at half a board cell (a board cell is ZoomScaleMouseDragUp tray cells).
    static constexpr float LargeTrayZoom = ZoomScaleMouseDragUp / 2.0f;
    /// The distance between two tray slots, and the share of it a large piece may be wide.
    static constexpr float TraySlotPitch = 2.5f;
    static constexpr float LargeTraySlotShare = 0.8f;

    Platform::Vector3 touchOffset;
    Platform::Vector3 theBlockDefaultScale{1, 1, 1};
    std::vector<SingleBlock*> singleBlockScriptList;
    Platform::InputArea* theBlockCollider2D = nullptr;
    Platform::Vector3 defaultPosition;
    std::vector<Position> blockShapePosList;
    bool userCanRotate = false;
    bool IsFitBoard = false;
    float clickAfter = 0.0f;
    bool dragMouseDown = false;
    EliminateList canEliminateList;
    std::vector<SingleBlock*> canEliminateBlockList;
    std::vector<SingleBoardBlock*> canRevokeBoardBlocksList;
    std::vector<SingleBlock*> beforeCanEliminateBlockList;
    std::array<int, 2> commonList{0, 0};
    std::vector<Position> touchDragBlockShapePosList;
    PieceTray* theBlockManager = nullptr;
    Platform::Vector3 screenToWorldPoint;
    BlockRotateIcon* blockRotateIcon = nullptr;
    int cacheX = -9999;
    int cacheY = -9999;
    /// The place the round names this piece by: tray place 0..2 or the save box.
    int place = 0;

    bool UserCanRotate() const { return userCanRotate; }
    void SetUserCanRotate(bool value) { userCanRotate = value; }

    /// The piece as the rules see it. While it waits in the tray or the save box it is the round's and
    /// is read from there; a piece on the board is the round's no longer and answers what it landed as.
    Modules::Round::Scripts::TrayPiece Piece() const;
    SHAPE_TYPE Shape() const { return static_cast<SHAPE_TYPE>(Piece().shape); }
    /// Degrees the rules use for it now.
    int Rotation() const { return Piece().Rotation(); }
    /// Quarter turns the player added in the tray.
    int Turns() const { return Piece().turns; }
    /// The piece lies on the board as landed: a drop, or cells laid without one (the guide, a
    /// continued round).
    void Land(const Modules::Round::Scripts::TrayPiece& landed);

    /// Set-up at the tray slot of tray (the template is the shape): the dealt rotation in degrees
    /// (0, 90, 180, 270).
    void Init(PieceTray& tray, int cubeRotation, BlockRotateIcon* icon);
    /// Puts a one-cell piece straight onto board cell (x, y): the guide's pre-filled cells.
    void InitFitBoardBlocks(int x, int y);
    void HideSingleBoardBlockSpriterenderer();
    /// The piece can land where its first cell stands now.
    bool CheckIsFitBoard();
    /// Paints the cells normal when the piece fits anywhere, grey when not; returns the answer.
    bool ChangeBlockColor();
    void ClearCacheXY() { cacheX = cacheY = -9999; }
    /// Gathers the cells the piece would clear at its current place (isTry: a drag preview).
    void CheckEliminateBlocks(bool isTry);
    /// The scoring step after a drop, with the score the round gave it; 0.12 s later the
    /// cleared cells fall.
    void FallDownBlocks();
    /// Turns the piece by rotateCount quarter turns clockwise; isUserClick counts it as a turn
    /// the player made.
    void OnClickRotate(int rotateCount, bool isUserClick);
    /// Turns the drawn piece to the rotation the round gives it, after the round turned it back.
    void ResetRotation();
    /// Takes the drop back after the round did (undone: the score it took back; propReturned: the
    /// turn it was paid for): the piece returns home and its cells leave the board.
    void OnClickRevoke(const Modules::BlockGame::Scripts::MoveScore& undone, bool propReturned);
    /// Whether the pick-up area takes presses.
    bool Pickable() const;
    void SetPickable(bool pickable);
    /// A press on the piece is in progress and lifted it.
    bool Held() const { return _held; }
    /// The scale the piece rests at in the tray: larger with the large tray option, never in the save box,
    /// whose frame holds only the ordinary size.
    Platform::Vector3 RestingScale() const;

    void OnPointerDown(const Platform::PointerEvent& event) override;
    void OnDrag(const Platform::PointerEvent& event) override;
    void OnPointerUp(const Platform::PointerEvent& event) override;

protected:
    void Update() override;

private:
    /// The board model: the round's, which only the round's intents change.
    const Modules::BlockGame::Scripts::BlockGame* Game() const;
    bool GuideFinished() const;
    bool WindowOpen() const;
    void PickUp();
    void SortBlock();
    /// How far above the finger a held piece floats: its lowest cell a little above it.
    void FitTouchOffset();
    void SettingBlockSorting();
    void RefreshClearPreview();
    void PlaceOnBoard();
    void ReturnHome(bool allowSaveBox);
    void AfterRelease(bool dropped);
    void ResetCellsToTray(int order);
    void Rest();
    /// Degrees the cells are drawn turned by, 0..270.
    int DrawnRotation() const;

    bool _held = false;
    /// What the piece landed as, once it is on the board and no longer the round's.
    Modules::Round::Scripts::TrayPiece _landed;
    /// The pick-up area's size as the template made it, at the ordinary tray scale.
    Platform::Vector2 _areaSize{1.0f, 1.0f};
    bool _releasedOverSaveBox = false;
    /// What the round gave the last drop of this piece.
    Modules::BlockGame::Scripts::MoveScore _dropScore;
};
