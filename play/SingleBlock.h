// One cell of a piece: the board cell it stands on (or would stand on while held), whether it
// lies on the board, its image in three colours and its shadow. Cells outlive their piece on the
// board until they are cleared. The two colours that mean something also lay a picture over the
// cell, so they read without telling colours apart: a light face in a dark rim on a line about to
// clear, a dimmed and hatched cell for a piece that fits nowhere.
#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace Platform {
class GameObject;
class SpriteRenderer;
}  // namespace Platform

class SingleBlock final : public Platform::Component {
public:
    /// Off the board: the tray's rest coordinates.
    static constexpr int OFF_BOARD = -10;

    int x = OFF_BOARD;
    int y = OFF_BOARD;
    bool isFit = false;
    /// Cleared by a drop and waiting for its turn in the fall-down.
    bool falling = false;
    Platform::SpriteRenderer* spriteRenderer = nullptr;
    Platform::Color normalColor{235 / 255.0f, 235 / 255.0f, 235 / 255.0f, 1.0f};
    Platform::Color highLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// The piece fits nowhere in its current rotation.
    Platform::Color greyColor{0.0f, 150 / 255.0f, 1.0f, 1.0f};
    Platform::Vector3 initLocalPosition;
    Platform::GameObject* singleBlockShadow = nullptr;
    Platform::SpriteRenderer* singleBlockShadowSpriteRenderer = nullptr;

    int X() const { return x; }
    int Y() const { return y; }
    bool IsFit() const { return isFit; }

    /// Records the rest place, paints the normal colour and makes the shadow from "Shadow".
    void Init();
    void NormalColor();
    void HighLightColor();
    void GreyColor();
    /// Turns the cell by +angle degrees, so it stays upright inside a turned piece.
    void OnClickRotate(float angle);
    void OnClickRevoke() { isFit = false; }
    /// Switches the shadow, but only for cells in the first or last board column.
    void ShowOrHideShadowSpriteRenderer(bool status);
    /// Drawing order of the cell, with its shadow `shadowBelow` under it (and its cue just over it).
    void SetSorting(int order, int shadowBelow = 10);

    /// Shadow at ((x - 4) * 0.07, (y - 4) * 0.07): the cell's board offset from the centre.
    void PlaceShadowForBoard(int boardX, int boardY);
    /// The picture laid over the cell for its state: "lit", "nofit" or none ("").
    const char* Cue() const { return _cue; }

private:
    void ShowCue(const char* name);

    /// Made on first use: most cells never need one.
    Platform::SpriteRenderer* _cueRenderer = nullptr;
    const char* _cue = "";
};
