// A piece is found by where it stands now, not the slot it was dealt to, since a save-box swap moves pieces;
// a board target is aimed through the held piece's scale and lift above the pointer.
#include "play/TrayDrag.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "play/BoardManager.h"
#include "play/SaveBoxManager.h"
#include "play/SingleBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"

namespace {

std::vector<PointerStep> Path(Platform::Vector2 from, Platform::Vector2 to) {
    std::vector<PointerStep> steps{{PointerStep::Phase::PRESS, from}};
    for (int i = 1; i <= TrayDrag::MOVE_STEPS; ++i) {
        const float t = static_cast<float>(i) / TrayDrag::MOVE_STEPS;
        steps.push_back(
            {PointerStep::Phase::MOVE, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    }
    steps.push_back({PointerStep::Phase::RELEASE, to});
    return steps;
}

}  // namespace

TheBlock* TrayDrag::TrayPiece(int k) {
    TheBlockManager* manager = TheBlockManager::Instance;
    if (!manager || k < 0) return nullptr;
    std::vector<TheBlock*> tray;
    for (TheBlock* piece : manager->theBlocksScriptList)
        if (!piece->IsFitBoard && !manager->InSaveBox(piece->gameObject().position())) tray.push_back(piece);
    // Slot order: slot 0 stands at the right, then 1 in the middle, then 2 at the left. Where
    // a piece stands now counts: a piece swapped out of the save box took another's slot.
    std::sort(tray.begin(), tray.end(), [](TheBlock* a, TheBlock* b) {
        return a->gameObject().position().x > b->gameObject().position().x;
    });
    return k < static_cast<int>(tray.size()) ? tray[k] : nullptr;
}

TheBlock* TrayDrag::SaveBoxPiece() {
    TheBlockManager* manager = TheBlockManager::Instance;
    return manager && manager->saveBoxManager ? manager->saveBoxManager->HeldPiece() : nullptr;
}

std::vector<PointerStep> TrayDrag::ToBoard(const TheBlock& piece, int x, int y) {
    BoardManager* board = BoardManager::instance;
    const Platform::Vector3 origin = piece.gameObject().position();
    if (!board || piece.singleBlockScriptList.empty() || x < 0 || x > 8 || y < 0 || y > 8)
        return Path(origin.xy(), origin.xy());
    // While held the piece is 3.6666667 / 1 times its tray size and floats touchOffset above the pointer.
    const Platform::Vector3 firstCell = piece.singleBlockScriptList.front()->gameObject().position() - origin;
    const float k =
        TheBlock::ZoomScaleMouseDragDown * piece.theBlockDefaultScale.x / piece.gameObject().localScale().x;
    const Platform::Vector3 target =
        board->blockConvertPositionList[y][x] - firstCell * k - piece.touchOffset;
    return Path(origin.xy(), target.xy());
}

std::vector<PointerStep> TrayDrag::ToSaveBox(const TheBlock& piece) {
    TheBlockManager* manager = TheBlockManager::Instance;
    const Platform::Vector3 origin = piece.gameObject().position();
    if (!manager || !manager->saveBoxManager) return Path(origin.xy(), origin.xy());
    return Path(origin.xy(), manager->saveBoxManager->SaveBoxPosition().xy());
}

void TrayDrag::HoldIfTurnable(const TheBlock& piece, std::vector<PointerStep>& steps) {
    if (!piece.UserCanRotate() || steps.empty()) return;
    const PointerStep rest{PointerStep::Phase::MOVE, steps.front().world};
    steps.insert(steps.begin() + 1, HOLD_FRAMES, rest);
}

void TrayDrag::Play(std::vector<PointerStep> steps, Sink sink) {
    _steps = std::move(steps);
    _next = 0;
    _sink = std::move(sink);
}

void TrayDrag::Update() {
    if (_next >= _steps.size() || !_sink) return;
    const PointerStep& step = _steps[_next++];
    _sink(step.phase, step.world);
}
