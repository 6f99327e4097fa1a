// A scripted hand for the headless driver and the tests: plans the pointer path of a drag from
// a tray piece (or the save box's piece) to a board cell or into the save box, and plays it out
// one pointer event per frame, as a finger would: press on the piece, several moves, release.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"

class TheBlock;

struct PointerStep {
    enum class Phase { PRESS, MOVE, RELEASE } phase;
    Platform::Vector2 world;
};

class TrayDrag final : public Platform::Component {
public:
    /// Moves between the press and the release.
    static constexpr int MOVE_STEPS = 8;
    /// Frames a finger rests after the press on a piece in rotate mode, so that the press
    /// drags instead of turning (a little over the piece's 0.2 s).
    static constexpr int HOLD_FRAMES = 14;
    using Sink = std::function<void(PointerStep::Phase, Platform::Vector2 world)>;

    /// The piece in tray slot order k (0, 1, 2), not counting the save box's piece; null if none.
    static TheBlock* TrayPiece(int k);
    /// The save box's piece, or null.
    static TheBlock* SaveBoxPiece();
    /// The path that brings the piece's first cell over board cell (x, y).
    static std::vector<PointerStep> ToBoard(const TheBlock& piece, int x, int y);
    /// The path that releases the piece over the save box.
    static std::vector<PointerStep> ToSaveBox(const TheBlock& piece);
    /// Rests HOLD_FRAMES at the press point first when a tap would turn the piece.
    static void HoldIfTurnable(const TheBlock& piece, std::vector<PointerStep>& steps);

    /// Plays a path from the next frame on; sink receives one step per frame.
    void Play(std::vector<PointerStep> steps, Sink sink);
    bool busy() const { return _next < _steps.size(); }

protected:
    void Update() override;

private:
    std::vector<PointerStep> _steps;
    std::size_t _next = 0;
    Sink _sink;
};
