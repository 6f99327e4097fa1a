// Tap-to-place and keyboard play: two more hands for the pieces beside dragging. A tap on a tray piece
// that does not turn it lifts it over the board; a tap on a board cell (or Enter) then places it with its
// first cell there, a mouse hovering over the board moves it along, and the keys pick (1-3), move (the
// arrows), turn (R, in rotate mode), hold in the save box (S), undo (U) and ask for a hint (H). A lifted
// piece is held by a press of this hand's own on the piece, so every drop runs the piece's own press, drag
// and release and lands, scores, previews and is refused exactly as a dragged one; a refused one goes home
// with the refusal sound. The chosen cell is drawn as a cursor over the board.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/PointerHandler.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"

namespace Platform {
class GameObject;
class SpriteRenderer;
}  // namespace Platform
class TheBlock;

/// PieceInput::Current(): the hand of the running round, or null.
class PieceInput final : public Platform::Component,
                         public Platform::PointerHandler,
                         public Platform::SceneSingleton<PieceInput> {
public:
    /// A press that travels less than this (world units, a third of a cell) is a tap.
    static constexpr float TAP_TRAVEL = 0.35f;

    /// Lifts the piece over the board at the fitting cell nearest the last chosen one.
    void Choose(TheBlock& piece);
    /// The lifted piece goes home, if any.
    void PutBack();
    /// Moves the chosen cell by whole cells, staying on the board.
    void Move(int dx, int dy);
    /// Places the lifted piece with its first cell on (x, y); home with the refusal sound when it
    /// does not fit there.
    void PlaceAt(int x, int y);
    void Place() { PlaceAt(_x, _y); }
    /// The lifted piece into the save box (or, with none lifted, the box's piece lifted).
    void ToSaveBox();
    /// In rotate mode, a quarter turn of the lifted piece, which stays lifted.
    void Turn();
    /// A game key by name (InputRouter::QueueGameKey).
    void OnKey(std::string_view name);

    TheBlock* Chosen() const { return _chosen; }
    int CellX() const { return _x; }
    int CellY() const { return _y; }

    /// A tap on the board places the lifted piece on the cell under it.
    void OnPointerDown(const Platform::PointerEvent& event) override;
    void OnPointerUp(const Platform::PointerEvent& event) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool Playable() const;
    /// The pointer point that holds the lifted piece's first cell over (x, y).
    Platform::Vector2 HoldPoint(int x, int y) const;
    void HoldAt(int x, int y);
    void ShowCursor(bool show);
    /// Forgets the lifted piece without moving it (it was dropped, went home or is gone).
    void Forget();

    TheBlock* _chosen = nullptr;
    int _x = 4, _y = 4;
    int _keyListener = 0;
    Platform::Vector2 _pressWorld;
    Platform::SpriteRenderer* _cursor = nullptr;
};

/// On every tray piece: a press released where it began lifts the piece for tap-to-place, unless
/// the press turned it (a short tap in rotate mode); a tap on the lifted piece puts it back.
class PieceTap final : public Platform::Component, public Platform::PointerHandler {
public:
    void OnPointerDown(const Platform::PointerEvent& event) override;
    void OnPointerUp(const Platform::PointerEvent& event) override;

private:
    Platform::Vector2 _pressWorld;
    /// The piece's turn when the press began: a release that finds it changed was a turn.
    int _rotationAtPress = 0;
    int _turnsAtPress = 0;
};
