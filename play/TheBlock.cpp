// A piece's life from press to release: the drop is decided on the cell under the release, not the last drag
// step, and the kept round is written after every drop or save-box move.
#include "play/TheBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "board/BlockGame.h"
#include "board/Helper.h"
#include "engine/GameObject.h"
#include "engine/InputArea.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Accessibility.h"
#include "platform/Log.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "play/BlockRotateIcon.h"
#include "play/BlockSprites.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/LightTips.h"
#include "play/NewbGuideManager.h"
#include "play/PieceTray.h"
#include "play/PlayLayout.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/ScoreTips.h"
#include "play/SingleBlock.h"
#include "play/SingleBoardBlock.h"
#include "progress/Audio.h"
#include "progress/GameProgress.h"
#include "progress/PropsManager.h"

using Modules::BlockGame::Scripts::BlockGame;

namespace {

// Steps from the centre cell along columns and rows: 0 at (4, 4), 8 in a corner. Callers subtract
// it from a drawing order, so cells nearer the centre draw over those further out.
int CentreDistance(int x, int y) {
    return std::abs(x - 4) + std::abs(y - 4);
}

/// Where the guide's forced steps must be dropped, by step.
constexpr std::array<std::array<int, 2>, 3> GUIDE_TARGETS{{{4, 4}, {3, 3}, {4, 3}}};

Platform::Vector3 Scaled(const Platform::Vector3& v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

void LogScore(const Modules::BlockGame::Scripts::MoveScore& s) {
    Platform::Log::Trace("此次得分 【" + std::to_string(s.score) + "】 combo 【" + std::to_string(s.combo) +
                         "】 continuousCount 【" + std::to_string(s.continuousCount) + "】");
}

}  // namespace

// Without a screen the guide counts as finished, so a round with no shell around it follows the
// ordinary rules.
bool TheBlock::GuideFinished() const {
    RoundScreen* screen = RoundScreen::Current();
    return !screen || screen->NewbGuideFinished();
}

const BlockGame* TheBlock::Game() const {
    return theBlockManager ? &theBlockManager->Round().Game() : nullptr;
}

bool TheBlock::WindowOpen() const {
    RoundScreen* screen = RoundScreen::Current();
    return screen && screen->OpenUIWindow();
}

// The input area's enabled flag is the only record of whether the piece can be picked up.
// OnPointerUp clears it, ReturnHome and OnClickRevoke set it again, and a landed piece keeps it
// off.
bool TheBlock::Pickable() const {
    return theBlockCollider2D && theBlockCollider2D->enabled();
}

void TheBlock::SetPickable(bool pickable) {
    if (theBlockCollider2D) theBlockCollider2D->SetEnabled(pickable);
}

// While the piece waits, the round is the source for its shape and rotation, so a turn accepted
// there shows up here at once. Once landed, or when the round has nothing at this place, the copy
// made by Land answers instead.
Modules::Round::Scripts::TrayPiece TheBlock::Piece() const {
    if (!IsFitBoard && theBlockManager)
        if (const auto* waiting = theBlockManager->Round().At(place)) return *waiting;
    return _landed;
}

void TheBlock::Land(const Modules::Round::Scripts::TrayPiece& landed) {
    _landed = landed;
    IsFitBoard = true;
}

int TheBlock::DrawnRotation() const {
    // A turn draws the piece a quarter counter-clockwise in the scene's angles.
    const int degrees = -static_cast<int>(std::lround(gameObject().localRotation()));
    // The remainder keeps the sign of its operand, hence the added 360: a local rotation of -90
    // gives 90, and +90 gives -90, then 270.
    return (degrees % 360 + 360) % 360;
}

// Meant to run once per piece object, since the cells are appended to both lists. Scale and
// position are recorded before anything moves the piece, and the input area is fetched before
// SortBlock, which asks Pickable().
void TheBlock::Init(PieceTray& tray, int cubeRotation, BlockRotateIcon* icon) {
    if (icon) blockRotateIcon = icon;
    theBlockManager = &tray;
    theBlockDefaultScale = gameObject().localScale();
    defaultPosition = gameObject().position();
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        Platform::GameObject& child = gameObject().GetChild(i);
        if (!child.CompareTag("Block")) continue;
        child.SetName("block_" + std::to_string(i));
        auto& cell = child.GetOrAddComponent<SingleBlock>();
        cell.Init();
        singleBlockScriptList.push_back(&cell);
        // The tray's list gathers the cells of all pieces, and CheckEliminateBlocks searches it
        // for the cells standing in a full line.
        if (theBlockManager) theBlockManager->fitSingleBlockList.push_back(&cell);
    }
    theBlockCollider2D = gameObject().GetComponent<Platform::InputArea>();
    if (theBlockCollider2D) _areaSize = theBlockCollider2D->size;
    // Only the drawing is turned here; the round is not asked. A cubeRotation of 270 becomes three
    // quarter turns.
    OnClickRotate(cubeRotation / 90, false);
    SortBlock();
}

void TheBlock::SortBlock() {
    blockShapePosList.clear();
    const bool guideLifted = !GuideFinished() && Pickable();
    for (SingleBlock* cell : singleBlockScriptList) {
        // These off-board pairs are what ResetCellsToTray later writes back into the cells.
        blockShapePosList.push_back({SingleBlock::OFF_BOARD, SingleBlock::OFF_BOARD});
        cell->x = cell->y = SingleBlock::OFF_BOARD;
        // A freshly dealt cell keeps its shadow at 29, right under it.
        cell->SetSorting(DefaultBlockSorting, 1);
        // Only the cell's own renderer is lifted. SetSorting would have moved the shadow and the
        // cue along with it.
        if (guideLifted && cell->spriteRenderer) cell->spriteRenderer->SetSortingOrder(130);
    }
    FitTouchOffset();
}

void TheBlock::FitTouchOffset() {
    if (singleBlockScriptList.empty()) return;
    // The lowest cell as the piece is turned now keeps the same gap above the finger, whatever the turn.
    float lowest = singleBlockScriptList.front()->gameObject().position().y;
    for (const SingleBlock* cell : singleBlockScriptList)
        lowest = std::min(lowest, cell->gameObject().position().y);
    // Measured at the scale the piece has now (a large tray piece rests larger); held, it is
    // ZoomScaleMouseDragDown times its ordinary size.
    const float held = ZoomScaleMouseDragDown * theBlockDefaultScale.x / gameObject().localScale().x;
    // The gap is measured in world units, so dividing by the present scale and multiplying by the
    // ordinary one removes any tray enlargement. A gap of 2.4 on a piece resting at 1.2 times its
    // ordinary size counts as 2.0 before the held zoom, and 1.5 is added on top. The present scale
    // must not be zero.
    touchOffset = {0.0f, (gameObject().position().y - lowest) * held + 1.5f, 0.0f};
}

// Puts a one-cell piece straight on the board as already landed. The round is not told and no
// tween runs, so the caller must be showing a cell the board model already has.
void TheBlock::InitFitBoardBlocks(int x, int y) {
    Land({Modules::BlockGame::Scripts::BlockShape::SHAPE_1_1, 0, 0, place});
    const auto cover = BlockGame::CreateCoverPositions(x, y, Shape(), Rotation());
    blockShapePosList.assign(cover.begin(), cover.end());
    gameObject().SetLocalScale(Scaled(theBlockDefaultScale, ZoomScaleMouseDragUp));
    BoardManager* board = BoardManager::instance;
    for (std::size_t i = 0; i < singleBlockScriptList.size() && i < cover.size(); ++i) {
        SingleBlock& cell = *singleBlockScriptList[i];
        cell.x = cover[i].x;
        cell.y = cover[i].y;
        if (const auto& sprite = BlockSprites::Cell(*scene(), cell.x, cell.y);
            sprite && cell.spriteRenderer) {
            cell.spriteRenderer->SetSprite(sprite);
            cell.SetSorting(130 - CentreDistance(cell.x, cell.y));
            cell.PlaceShadowForBoard(cell.x, cell.y);
        }
        if (board && Modules::BlockGame::Scripts::Helper::InRange(cell.x, 0, 9) &&
            Modules::BlockGame::Scripts::Helper::InRange(cell.y, 0, 9)) {
            // The board's slot and position tables are indexed row first, [y][x], here and in the
            // other methods.
            SingleBoardBlock* slot = board->singleBoardBlockScriptsList[cell.y][cell.x];
            slot->isConvert = true;
            slot->SetSpriteRender(false);
            cell.gameObject().SetPosition(board->blockConvertPositionList[cell.y][cell.x]);
        }
        cell.isFit = true;
        cell.ShowOrHideShadowSpriteRenderer(false);
    }
}

void TheBlock::HideSingleBoardBlockSpriterenderer() {
    if (!BoardManager::instance) return;
    for (auto& row : BoardManager::instance->singleBoardBlockScriptsList)
        for (SingleBoardBlock* slot : row) slot->SetSpriteRender(false);
}

// A drop needs three things: every cell's position lies over the board, the guide's target matches
// while the guide runs, and the board model accepts the shape. It reads commonList, so
// SettingBlockSorting must have set the candidate for the piece's present position first.
bool TheBlock::CheckIsFitBoard() {
    BoardManager* board = BoardManager::instance;
    const BlockGame* game = Game();
    if (!board || !game) return false;
    for (SingleBlock* cell : singleBlockScriptList)
        if (!board->ContainsPoint(cell->gameObject().position())) return false;
    if (!GuideFinished()) {
        RoundScreen* screen = RoundScreen::Current();
        const int step = screen ? screen->forceGuideStep() : -1;
        // The guide has targets for steps 0 to 2 only; with any other step every drop is refused
        // while it runs.
        if (step < 0 || step >= static_cast<int>(GUIDE_TARGETS.size())) return false;
        // The target is compared with the board cell found under the piece's first cell, not the
        // one under the finger. In step 2 that must be column 4, row 3.
        if (commonList[0] != GUIDE_TARGETS[step][0] || commonList[1] != GUIDE_TARGETS[step][1]) return false;
    }
    return game->IsFitBoardInPosition(commonList[0], commonList[1], Shape(), Rotation());
}

// Asks about the present rotation only, so a grey piece may still fit after a turn. Without a
// round the piece turns grey and false is returned.
bool TheBlock::ChangeBlockColor() {
    const BlockGame* game = Game();
    const bool fits = game && game->IsFitBoard(Shape(), Rotation());
    for (SingleBlock* cell : singleBlockScriptList) fits ? cell->NormalColor() : cell->GreyColor();
    return fits;
}

// Turns the line numbers in canEliminateList into the cells to light or clear. That list must be
// fresh from TrySetBoard or the round's drop; if the piece does not fit, the result is empty.
void TheBlock::CheckEliminateBlocks(bool isTry) {
    (void)isTry;  // the clearing itself lives in the board model; every caller previews
    canEliminateBlockList.clear();
    if (CheckIsFitBoard() && theBlockManager) {
        const auto inList = [](const auto& list, int v) {
            return std::find(list.begin(), list.end(), v) != list.end();
        };
        // The held piece's own cells are in this list too, with the coordinates
        // SettingBlockSorting gave them, so they light up together with the cells they complete.
        // Pieces waiting in the tray stand at -10 and are skipped.
        for (SingleBlock* cell : theBlockManager->fitSingleBlockList) {
            // Cells already on their way out of the board belong to no line any more.
            if (cell->falling || cell->x < 0 || cell->x > 8 || cell->y < 0 || cell->y > 8) continue;
            // Numbers the 3 by 3 squares row by row from 0 to 8. Column 7, row 4 gives 4 / 3 * 3 +
            // 7 / 3 = 3 + 2 = 5.
            const int square = cell->y / 3 * 3 + cell->x / 3;
            if (inList(canEliminateList.eliminateListY, cell->y) ||
                inList(canEliminateList.eliminateListX, cell->x) ||
                inList(canEliminateList.eliminateListSudoku, square))
                canEliminateBlockList.push_back(cell);
        }
    }
    // Kept so that the next RefreshClearPreview knows which cells to paint back to normal.
    beforeCanEliminateBlockList = canEliminateBlockList;
}

void TheBlock::PickUp() {
    // A piece caught while it still slides in is first put on its slot: its home must not be a
    // point of the slide, which may lie off the screen.
    auto& tweens = scene()->tweens();
    if (tweens.IsTweening(&gameObject())) tweens.Kill(&gameObject(), true);
    defaultPosition = gameObject().position();
    // The remembered candidate must go before SettingBlockSorting runs below. If it still matched,
    // the cells would keep their tray sprites and coordinates.
    ClearCacheXY();
    canEliminateList = {};
    // The scale comes before the search for a candidate because it shifts the first cell's world
    // position, from which the candidate is found.
    gameObject().SetLocalScale(Scaled(theBlockDefaultScale, ZoomScaleMouseDragDown));
    SettingBlockSorting();
    if (NewbGuideManager* guide = theBlockManager ? theBlockManager->newbGuideManager : nullptr) {
        // The forced finger goes for the rest of the step, its text and the mask stay with it.
        if (!GuideFinished() && guide->guideForceFinger) guide->Close(*guide->guideForceFinger, nullptr);
        if (GuideFinished() && guide->guideSaveBoxFinger)
            guide->Close(*guide->guideSaveBoxFinger, guide->saveBoxText);
        if (GuideFinished()) guide->AnswerNoFitGuide();
    }
    if (theBlockManager) theBlockManager->GameVibrator(50);
    // This flag opens OnDrag and the drop in OnPointerUp, and stops Update from resizing the piece
    // to its resting scale.
    _held = true;
}

// Finds the board cell under the piece's first cell, gives the cells the coordinates they would
// take there, and lights the landing slots if the drop is allowed. Pick-up, drag and release all
// go through here, so preview and drop share one rule.
void TheBlock::SettingBlockSorting() {
    BoardManager* board = BoardManager::instance;
    if (!board || singleBlockScriptList.empty()) return;
    const auto& candidate = board->CheckBoardStatus(singleBlockScriptList.front()->gameObject());
    commonList = candidate;
    HideSingleBoardBlockSpriterenderer();
    // Must follow the assignment of commonList, which the test reads.
    const bool fit = CheckIsFitBoard();
    // Sprites, orders and shadows depend only on the candidate cell, so they are redone only when
    // it changes. The slot highlight was just switched off and is therefore rebuilt on every call.
    if (commonList[0] != cacheX || commonList[1] != cacheY) {
        const auto cover = BlockGame::CreateCoverPositions(commonList[0], commonList[1], Shape(), Rotation());
        touchDragBlockShapePosList.assign(cover.begin(), cover.end());
        cacheX = commonList[0];
        cacheY = commonList[1];
        for (std::size_t i = 0; i < singleBlockScriptList.size() && i < cover.size(); ++i) {
            SingleBlock& cell = *singleBlockScriptList[i];
            cell.x = cover[i].x;
            cell.y = cover[i].y;
            // Part of the piece may hang over the edge. The cell keeps its true coordinates, but
            // its sprite comes from the nearest board cell: column 10 borrows column 8.
            const auto& sprite =
                BlockSprites::Cell(*scene(), std::clamp(cell.x, 0, 8), std::clamp(cell.y, 0, 8));
            if (!sprite || !cell.spriteRenderer) continue;
            cell.spriteRenderer->SetSprite(sprite);
            cell.SetSorting(MouseDragBlockSorting - CentreDistance(cell.x, cell.y));
            cell.PlaceShadowForBoard(cell.x, cell.y);
        }
    }
    if (!fit) return;
    for (const Position& p : touchDragBlockShapePosList)
        if (p.x >= 0 && p.x <= 8 && p.y >= 0 && p.y <= 8)
            board->singleBoardBlockScriptsList[p.y][p.x]->SetSpriteRender(true);
}

// Works from the first cell's coordinates, so SettingBlockSorting must run before it.
void TheBlock::RefreshClearPreview() {
    const BlockGame* game = Game();
    if (!game || singleBlockScriptList.empty()) return;
    const SingleBlock& first = *singleBlockScriptList.front();
    canEliminateList = game->TrySetBoard(first.x, first.y, Shape(), Rotation());
    // The old cells are repainted before CheckEliminateBlocks overwrites their list; afterwards
    // nothing would remember which ones were lit. Cells in both lists end up lit again.
    for (SingleBlock* cell : beforeCanEliminateBlockList) cell->NormalColor();
    CheckEliminateBlocks(true);
    for (SingleBlock* cell : canEliminateBlockList) cell->HighLightColor();
}

// With userCanRotate set, a press only starts the hold timer in Update. Releasing early turns the
// piece, holding on picks it up.
void TheBlock::OnPointerDown(const Platform::PointerEvent&) {
    dragMouseDown = true;
    if (!WindowOpen() && !userCanRotate) PickUp();
}

// Without the large tray, or in the save box, the piece rests at its ordinary scale. Otherwise it
// grows by LargeTrayZoom, or by less where its width as turned now would exceed its share of the
// slot.
Platform::Vector3 TheBlock::RestingScale() const {
    if (!Platform::Accessibility::LargeTray() || place == Modules::Round::Scripts::SAVE_BOX)
        return theBlockDefaultScale;
    // A long piece shrinks to keep a gap to its neighbours: three five-cell lines side by side must not
    // read as one line.
    const float turn = gameObject().localRotation() * std::numbers::pi_v<float> / 180.0f;
    float left = 0.0f, right = 0.0f;
    bool any = false;
    for (const SingleBlock* cell : singleBlockScriptList) {
        const Platform::Vector3 at = cell->gameObject().localPosition();
        // The horizontal part of the usual plane rotation. A column of cells turned by 90 degrees
        // is measured as wide as the row it then forms.
        const float x = at.x * std::cos(turn) - at.y * std::sin(turn);
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x) : x;
        any = true;
    }
    // The span runs from centre to centre, so one pitch is added for the two outer halves: five
    // cells in a row span four pitches and measure five.
    const float cells = right - left + PlayLayout::BOARD_PITCH;
    const float widest = LargeTraySlotShare * TraySlotPitch / (cells * theBlockDefaultScale.x);
    return Scaled(theBlockDefaultScale, std::min(LargeTrayZoom, widest));
}

void TheBlock::Rest() {
    const Platform::Vector3 scale = RestingScale();
    if (gameObject().localScale().x != scale.x) gameObject().SetLocalScale(scale);
    // The pick-up area keeps its size on screen, so a larger piece takes no presses meant for its neighbours.
    if (theBlockCollider2D) {
        // The inverse of the enlargement, so size times scale stays constant. At 1.5 times the
        // ordinary scale the area's local size is two thirds of the recorded one.
        const float k = theBlockDefaultScale.x / scale.x;
        theBlockCollider2D->size = {_areaSize.x * k, _areaSize.y * k};
    }
}

void TheBlock::Update() {
    // A piece at rest follows the large tray option, also when it is switched during a round.
    if (!_held && !IsFitBoard && theBlockManager) Rest();
    if (!userCanRotate || !dragMouseDown) return;
    clickAfter += scene()->deltaTime();
    if (clickAfter < HOLD_TO_DRAG_SECONDS) return;
    // Cleared before the window test, so a hold that runs out under a window has to start over.
    clickAfter = 0.0f;
    // A window over the round keeps the piece in its mode: nothing was picked up.
    if (WindowOpen()) return;
    PickUp();
    if (theBlockManager) theBlockManager->SetBlockRotateIconShowOrHide(*this, false);
}

void TheBlock::OnDrag(const Platform::PointerEvent& event) {
    if (!_held || WindowOpen() || userCanRotate) return;
    screenToWorldPoint = Platform::Vector3(event.worldPosition);
    // The piece is moved at the end of this method, so the preview describes the position left by
    // the preceding event. OnPointerUp repeats both steps for the final position.
    SettingBlockSorting();
    RefreshClearPreview();
    const bool overSaveBox = theBlockManager && theBlockManager->InSaveBox(screenToWorldPoint);
    // Over the save box the piece sits right under the pointer; elsewhere it is lifted by
    // touchOffset so the finger does not cover it.
    gameObject().SetPosition(overSaveBox ? screenToWorldPoint : screenToWorldPoint + touchOffset);
}

void TheBlock::OnPointerUp(const Platform::PointerEvent& event) {
    dragMouseDown = false;
    // A release while the piece is still in turning mode counts as a tap: one quarter turn, with
    // no drop and no save-box test.
    if (userCanRotate) {
        if (WindowOpen()) return;
        clickAfter = 0.0f;
        gameObject().SetPosition(defaultPosition);
        OnClickRotate(1, true);
        return;
    }
    // Nothing was picked up, for instance because a window covered the round when the press began.
    if (!_held) return;
    _held = false;
    if (WindowOpen()) {
        // A window opened while the piece was held: it must not stay lifted in mid-air.
        ReturnHome(false);
        return;
    }
    screenToWorldPoint = Platform::Vector3(event.worldPosition);
    // Locked for the length of the drop. ReturnHome unlocks it, while a piece that lands stays
    // locked until its drop is undone.
    SetPickable(false);
    SettingBlockSorting();
    HideSingleBoardBlockSpriterenderer();
    const bool fit = CheckIsFitBoard();
    // The cells that fall must be those of the place the piece lands on, not of the last drag step.
    RefreshClearPreview();
    if (fit)
        PlaceOnBoard();
    else
        ReturnHome(true);
    AfterRelease(fit);
    // A drop, or a piece put into the save box: what a relaunch must find.
    if (theBlockManager) theBlockManager->KeepRound();
}

// Call this only after CheckIsFitBoard has returned true for the present candidate. That
// guarantees a board and cells inside it, which the unchecked slot lookups below rely on.
void TheBlock::PlaceOnBoard() {
    PieceTray* manager = theBlockManager;
    BoardManager* board = BoardManager::instance;
    if (manager)
        for (LightTips* tip : manager->lightTipsList) tip->ShowOrHide(false);
    // The copy is taken before the round is asked to place the piece, so shape and rotation stay
    // known whatever the round keeps at that place afterwards.
    Land(Piece());
    canRevokeBoardBlocksList.clear();
    gameObject().SetLocalScale(Scaled(theBlockDefaultScale, ZoomScaleMouseDragUp));
    if (manager && !singleBlockScriptList.empty()) {
        const SingleBlock& anchor = *singleBlockScriptList.front();
        const auto drop =
            manager->Round().Place(place, anchor.x, anchor.y, Main::PropsManager::GetRotatePropsCount());
        if (drop) {
            manager->SetLastDrop(this);
            canEliminateList = drop.cleared;
            manager->eliminateList = canEliminateList;
            _dropScore = drop.score;
        } else {
            Platform::Log::Write("Round: the drop was refused");
        }
        Modules::BlockGame::Scripts::Helper::PrintBoard(manager->Round().Board());
    }
    for (std::size_t i = 0; i < singleBlockScriptList.size(); ++i) {
        SingleBlock& cell = *singleBlockScriptList[i];
        const int x = cell.x, y = cell.y;
        cell.SetSorting(MouseDragUpBlockSorting - CentreDistance(x, y));
        // The slots are remembered in canRevokeBoardBlocksList so that OnClickRevoke can free
        // exactly these.
        SingleBoardBlock* slot = board->singleBoardBlockScriptsList[y][x];
        slot->isConvert = true;
        slot->SetSpriteRender(false);
        cell.isFit = true;
        canRevokeBoardBlocksList.push_back(slot);
        Main::Audio::PlayAudio(Main::PLACE_BLOCK);
        Platform::Tweens::Move(cell.gameObject(), board->blockConvertPositionList[y][x], 0.12f);
        cell.ShowOrHideShadowSpriteRenderer(false);
    }
    // Runs after the piece's own slots were marked, because its cells can be among those cleared.
    // In the other order they would stay marked as covered.
    for (SingleBlock* cell : canEliminateBlockList)
        board->singleBoardBlockScriptsList[cell->y][cell->x]->isConvert = false;
}

void TheBlock::ResetCellsToTray(int order) {
    const Platform::Sprite& tray = BlockSprites::Tray(*scene());
    for (std::size_t i = 0; i < singleBlockScriptList.size(); ++i) {
        SingleBlock& cell = *singleBlockScriptList[i];
        cell.SetSorting(order);
        // Back to the middle of the cell, undoing the offset from PlaceShadowForBoard.
        if (cell.singleBlockShadow) cell.singleBlockShadow->SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (cell.spriteRenderer && tray) cell.spriteRenderer->SetSprite(tray);
        const Position rest = i < blockShapePosList.size() ? blockShapePosList[i] : Position{-10, -10};
        cell.x = rest.x;
        cell.y = rest.y;
        cell.gameObject().SetLocalPosition(cell.initLocalPosition);
        scene()->KillTweens(cell.gameObject());
    }
}

// Puts the piece back on its slot or into the save box, where the pointer position decides, not
// the piece's. A piece already held by the box just returns to the box's slot without another
// store.
void TheBlock::ReturnHome(bool allowSaveBox) {
    PieceTray* manager = theBlockManager;
    IsFitBoard = false;
    Platform::Vector3 target = defaultPosition;
    if (allowSaveBox && manager && manager->saveBoxManager && manager->InSaveBox(screenToWorldPoint)) {
        SaveBoxManager& box = *manager->saveBoxManager;
        target = box.SaveBoxPosition();
        if (place != Modules::Round::Scripts::SAVE_BOX) {
            // Looked up before StoreInBox, because the answer depends on what the round holds in
            // the box.
            TheBlock* former = box.HeldPiece();
            const auto stored = manager->Round().StoreInBox(place);
            if (!stored) Platform::Log::Write("Round: the save box refused a piece");
            // An undone drop of the box's former piece would put it back into a box that is taken now.
            if (stored.undoWithdrawn)
                if (RoundScreen* screen = RoundScreen::Current()) screen->ChangeRevokeButtonStatus(false);
            // The held piece takes this one's place.
            if (former) {
                // A swap: the former piece takes over this one's place and slot. It needs the old
                // value of place, so this piece's own place is changed only afterwards.
                former->place = place;
                former->gameObject().SetPosition(defaultPosition);
            }
            place = Modules::Round::Scripts::SAVE_BOX;
        }
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::GameLogEvent("tarn_savebox_count", "");
    }
    gameObject().SetPosition(target);
    ResetCellsToTray(GuideFinished() ? MouseDragUpBlockSorting : 110);
    if (manager) manager->SetBlockRotateIconShowOrHide(*this, Main::PropsManager::RotateModeOn());
    // Must follow the change of place, since a piece in the save box is not enlarged.
    Rest();
    SetPickable(true);
}

// Also runs for a piece that did not land: putting the last tray piece into the save box leaves
// none waiting, and a new set is dealt.
void TheBlock::AfterRelease(bool dropped) {
    PieceTray* manager = theBlockManager;
    if (!manager) return;
    auto& list = manager->theBlocksScriptList;
    if (dropped) {
        // Removed before the count below, so a landed piece no longer counts as waiting.
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
            list.erase(it);
            // A turn is paid when the piece lands, once, however many quarter turns it took.
            if (Turns() != 0) {
                Main::PropsManager::ConsumeRotatePropsCount();
                manager->EndRotateModeWithoutProps();
            }
            FallDownBlocks();
        }
    }
    // The held piece stays in the list but does not count. It is recognised by its position, which
    // ReturnHome has already set; with three pieces and one in the box, two are left.
    const auto left = std::count_if(list.begin(), list.end(), [&](TheBlock* piece) {
        return !manager->InSaveBox(piece->gameObject().position());
    });
    RoundScreen* screen = RoundScreen::Current();
    auto revoke = [&](bool on) {
        if (screen) screen->ChangeRevokeButtonStatus(on);
    };
    // A cleared line or an empty tray withdraws the undo. With an empty tray the new deal takes
    // the place of the game-over test here.
    if (left == 0 || !canEliminateBlockList.empty()) {
        revoke(false);
        if (left == 0)
            manager->CreateBlocks(3);
        else
            manager->CheckGameIsOver();
        return;
    }
    // A piece that only went home changed no board cell, so the undo button and the game-over test
    // are left alone.
    if (!dropped) return;
    revoke(manager->RevokablePiece() != nullptr);
    manager->CheckGameIsOver();
}

// Reports the drop's score to progress, effects, pop-up, screen reader and sound, then hands the
// cleared cells to the tray. During the guide the pop-up still shows, but nothing is added to the
// progress score or announced.
void TheBlock::FallDownBlocks() {
    if (!theBlockManager) return;
    const auto& score = _dropScore;
    LogScore(score);
    if (GuideFinished() && Main::GameProgress::instance)
        Main::GameProgress::instance->IncrScore(score.score, theBlockManager->Round().Score());
    auto& effects = theBlockManager->combOrStreakEffectList;
    if (effects.size() > 0 && effects[0]) effects[0]->Show(score.combo, false);
    if (effects.size() > 1 && effects[1]) effects[1]->Show(score.continuousCount, true);
    if (ScoreTips::Instance) ScoreTips::Instance->InitScore(score.score);
    if (GuideFinished() && score.score > 0) {
        const std::string points = std::to_string(score.score);
        const std::string total = std::to_string(theBlockManager->Round().Score());
        Platform::Accessibility::Announce(
            score.combo > 0
                ? Platform::StringFormat::Format(Main::Localization::T("announce-drop-lines"),
                                                 {points, std::to_string(score.combo), total})
                : Platform::StringFormat::Format(Main::Localization::T("announce-drop"), {points, total}));
    }
    // From the second scoring move in a row the streak picks the sound, before that the combo
    // does: combo 2 with count 1 passes 2, with count 3 it passes 3.
    theBlockManager->PlayCombAndEncouragementAudio(score.continuousCount < 2 ? score.combo
                                                                             : score.continuousCount);
    // These are the cells picked by the preview at release, so what falls is what was lit.
    theBlockManager->ScheduleFallDown(canEliminateBlockList);
}

// A user's turn is first asked of the round, one quarter at a time; other calls change only the
// drawing. Negative counts are not handled for user turns.
void TheBlock::OnClickRotate(int rotateCount, bool isUserClick) {
    if (isUserClick) {
        // The round turns the piece; the cells follow what it accepted.
        for (int k = 0; k < rotateCount; ++k)
            if (!theBlockManager || !theBlockManager->Round().Turn(place)) {
                Platform::Log::Write("Round: a turn was refused");
                // Keeps the drawing in step with the round: if the third of three turns is
                // refused, two are drawn.
                rotateCount = k;
                break;
            }
        if (rotateCount == 0) return;
    }
    gameObject().SetLocalRotation(gameObject().localRotation() - 90.0f * rotateCount);
    if (isUserClick) {
        Main::Audio::PlayAudio(Main::ROTATION);
        ChangeBlockColor();
    }
    // Each cell turns against the piece by the same angle, so its sprite stays upright.
    for (SingleBlock* cell : singleBlockScriptList) cell->OnClickRotate(90.0f * rotateCount);
    FitTouchOffset();
}

void TheBlock::ResetRotation() {
    // Turns run one way only, so the difference is wrapped into 0 to 3. Drawn at 90 while the
    // round says 0 gives -1, which becomes three more quarter turns.
    const int back = ((Rotation() - DrawnRotation()) / 90 % 4 + 4) % 4;
    if (back == 0) return;
    OnClickRotate(back, false);
    // Only the move test with its hints: a turn taken back never ends the round by itself.
    if (theBlockManager) theBlockManager->CheckGuide();
}

// Brings the landed piece back to the tray after an undo. It expects the round to have taken the
// drop back already, because the total score and the rotation are read from it.
void TheBlock::OnClickRevoke(const Modules::BlockGame::Scripts::MoveScore& undone, bool propReturned) {
    if (!theBlockManager) return;
    LogScore(undone);
    if (Main::GameProgress::instance)
        Main::GameProgress::instance->IncrScore(-undone.score, theBlockManager->Round().Score());
    gameObject().SetPosition(defaultPosition);
    theBlockManager->SetBlockRotateIconShowOrHide(*this, Main::PropsManager::RotateModeOn());
    // Cleared before ResetRotation, so that Rotation() is taken from the round's waiting piece and
    // not from the landed copy.
    IsFitBoard = false;
    for (SingleBlock* cell : singleBlockScriptList) {
        // Done while the cells still have their board columns. ResetCellsToTray sets them to -10,
        // after which this call would have no effect.
        cell->ShowOrHideShadowSpriteRenderer(true);
        cell->isFit = false;
    }
    ResetCellsToTray(DefaultBlockSorting);
    SetPickable(true);
    Rest();
    // Freeing only this piece's slots is enough, because AfterRelease withdraws the undo whenever
    // the drop cleared cells.
    for (SingleBoardBlock* slot : canRevokeBoardBlocksList) slot->isConvert = false;
    if (propReturned) Main::PropsManager::ObtainOrReturnRotatePropsCount(1);
    ResetRotation();
}
