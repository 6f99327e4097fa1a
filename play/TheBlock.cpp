// A piece's life from press to release: the drop is decided on the cell under the release, not the last drag
// step, and the kept round is written after every drop or save-box move.
#include "play/TheBlock.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/BlockGame.h"
#include "board/Helper.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputArea.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Tweens.h"
#include "play/BlockRotateIcon.h"
#include "play/BlockSprites.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/LightTips.h"
#include "play/NewbGuideManager.h"
#include "play/PieceTray.h"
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

int CentreDistance(int x, int y) {
    return std::abs(x - 4) + std::abs(y - 4);
}

/// Where the guide's forced steps must be dropped, by step.
constexpr std::array<std::array<int, 2>, 3> GUIDE_TARGETS{{{4, 4}, {3, 3}, {4, 3}}};

Platform::Vector3 Scaled(const Platform::Vector3& v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

void LogScore(const Modules::BlockGame::Scripts::MoveScore& s) {
    Platform::Log::Write("此次得分 【" + std::to_string(s.score) + "】 combo 【" + std::to_string(s.combo) +
                         "】 continuousCount 【" + std::to_string(s.continuousCount) + "】");
}

}  // namespace

bool TheBlock::GuideFinished() const {
    RoundScreen* screen = RoundScreen::Current();
    return !screen || screen->NewbGuideFinished();
}

bool TheBlock::WindowOpen() const {
    RoundScreen* screen = RoundScreen::Current();
    return screen && screen->OpenUIWindow();
}

bool TheBlock::Pickable() const {
    return _theBlockcollider2D && _theBlockcollider2D->enabled();
}

void TheBlock::SetPickable(bool pickable) {
    if (_theBlockcollider2D) _theBlockcollider2D->SetEnabled(pickable);
}

void TheBlock::Init(int randomIndex, int cubeRotation, BlockRotateIcon* icon) {
    if (icon) blockRotateIcon = icon;
    _theBlockManager = PieceTray::Current();
    if (RoundScreen* screen = RoundScreen::Current()) _blockGame = &screen->blockGame();
    theBlockShape = static_cast<SHAPE_TYPE>(randomIndex);
    initializeCubeRotation = lateCubeRotation = cubeRotation;
    _theBlockDefaultScale = gameObject().localScale();
    defaultPosition = gameObject().position();
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        Platform::GameObject& child = gameObject().GetChild(i);
        if (!child.CompareTag("Block")) continue;
        child.SetName("block_" + std::to_string(i));
        auto& cell = child.GetOrAddComponent<SingleBlock>();
        cell.Init();
        singleBlockScriptList.push_back(&cell);
        if (_theBlockManager) _theBlockManager->fitSingleBlockList.push_back(&cell);
    }
    _theBlockcollider2D = gameObject().GetComponent<Platform::InputArea>();
    OnClickRotate(cubeRotation / 90, false);
    SortBlock();
}

void TheBlock::SortBlock() {
    _blockShapePosList.clear();
    const bool guideLifted = !GuideFinished() && Pickable();
    for (SingleBlock* cell : singleBlockScriptList) {
        _blockShapePosList.push_back({SingleBlock::OFF_BOARD, SingleBlock::OFF_BOARD});
        cell->x = cell->y = SingleBlock::OFF_BOARD;
        // A freshly dealt cell keeps its shadow at 29, right under it.
        cell->SetSorting(DeafultBlockSorting, 1);
        if (guideLifted && cell->spriteRenderer) cell->spriteRenderer->SetSortingOrder(130);
    }
    if (singleBlockScriptList.empty()) return;
    const float lastY = singleBlockScriptList.back()->gameObject().position().y;
    touchOffset = {0.0f, std::abs(gameObject().position().y - lastY) * ZoomScaleMouseDragDown + 1.5f, 0.0f};
}

void TheBlock::InitFitBoardBlocks(int x, int y) {
    const auto cover = BlockGame::CreateCoverPositions(x, y, theBlockShape, lateCubeRotation);
    _blockShapePosList.assign(cover.begin(), cover.end());
    IsFitBoard = true;
    gameObject().SetLocalScale(Scaled(_theBlockDefaultScale, ZoomScaleMouseDragUp));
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
            SingleBoardBlock* slot = board->singleBoardBlockScriptsList[cell.y][cell.x];
            slot->isConvert = true;
            slot->SetSpriteRender(false);
            cell.gameObject().SetPosition(board->blockConvertPositionList[cell.y][cell.x]);
        }
        cell.isFit = true;
        if (_blockGame) _blockGame->SetBoard(cell.x, cell.y, theBlockShape, lateCubeRotation);
        cell.ShowOrHideShadowSpriteRenderer(false);
    }
    if (_blockGame) Modules::BlockGame::Scripts::Helper::PrintBoard(_blockGame->board);
}

void TheBlock::HideSingleBoardBlockSpriterenderer() {
    if (!BoardManager::instance) return;
    for (auto& row : BoardManager::instance->singleBoardBlockScriptsList)
        for (SingleBoardBlock* slot : row) slot->SetSpriteRender(false);
}

bool TheBlock::CheckIsFitBoard() {
    BoardManager* board = BoardManager::instance;
    if (!board || !_blockGame) return false;
    for (SingleBlock* cell : singleBlockScriptList)
        if (!board->ContainsPoint(cell->gameObject().position())) return false;
    if (!GuideFinished()) {
        RoundScreen* screen = RoundScreen::Current();
        const int step = screen ? screen->forceGuideStep() : -1;
        if (step < 0 || step >= static_cast<int>(GUIDE_TARGETS.size())) return false;
        if (_commonList[0] != GUIDE_TARGETS[step][0] || _commonList[1] != GUIDE_TARGETS[step][1])
            return false;
    }
    return _blockGame->IsFitBoardInPosition(_commonList[0], _commonList[1], theBlockShape, lateCubeRotation);
}

bool TheBlock::ChangeBlockColor() {
    const bool fits = _blockGame && _blockGame->IsFitBoard(theBlockShape, lateCubeRotation);
    for (SingleBlock* cell : singleBlockScriptList) fits ? cell->NormalColor() : cell->GreyColor();
    return fits;
}

void TheBlock::CheckEliminateBlocks(bool isTry) {
    (void)isTry;  // the clearing itself lives in the board model; every caller previews
    _canEliminateBlockList.clear();
    if (CheckIsFitBoard() && _theBlockManager) {
        const auto inList = [](const auto& list, int v) {
            return std::find(list.begin(), list.end(), v) != list.end();
        };
        for (SingleBlock* cell : _theBlockManager->fitSingleBlockList) {
            // Cells already on their way out of the board belong to no line any more.
            if (cell->falling || cell->x < 0 || cell->x > 8 || cell->y < 0 || cell->y > 8) continue;
            const int square = cell->y / 3 * 3 + cell->x / 3;
            if (inList(_canEliminateList.eliminateListY, cell->y) ||
                inList(_canEliminateList.eliminateListX, cell->x) ||
                inList(_canEliminateList.eliminateListSudoku, square))
                _canEliminateBlockList.push_back(cell);
        }
    }
    _beforeCanEliminateBlockList = _canEliminateBlockList;
}

void TheBlock::PickUp() {
    // A piece caught while it still slides in is first put on its slot: its home must not be a
    // point of the slide, which may lie off the screen.
    auto& tweens = scene()->tweens();
    if (tweens.IsTweening(&gameObject())) tweens.Kill(&gameObject(), true);
    defaultPosition = gameObject().position();
    ClearCacheXY();
    _canEliminateList = {};
    gameObject().SetLocalScale(Scaled(_theBlockDefaultScale, ZoomScaleMouseDragDown));
    SettingBlockSorting();
    if (NewbGuideManager* guide = _theBlockManager ? _theBlockManager->newbGuideManager : nullptr) {
        // The forced finger goes for the rest of the step, its text and the mask stay with it.
        if (!GuideFinished() && guide->guideForceFinger) guide->Close(*guide->guideForceFinger, nullptr);
        if (GuideFinished() && guide->guideSaveBoxFinger)
            guide->Close(*guide->guideSaveBoxFinger, guide->saveBoxText);
    }
    if (_theBlockManager) _theBlockManager->GameVibrator(50);
    _held = true;
}

void TheBlock::SettingBlockSorting() {
    BoardManager* board = BoardManager::instance;
    if (!board || singleBlockScriptList.empty()) return;
    const auto& candidate = board->CheckBardStatus(singleBlockScriptList.front()->gameObject());
    _commonList = candidate;
    HideSingleBoardBlockSpriterenderer();
    const bool fit = CheckIsFitBoard();
    if (_commonList[0] != cacheX || _commonList[1] != cacheY) {
        const auto cover =
            BlockGame::CreateCoverPositions(_commonList[0], _commonList[1], theBlockShape, lateCubeRotation);
        _touchDragBlockShapePosList.assign(cover.begin(), cover.end());
        cacheX = _commonList[0];
        cacheY = _commonList[1];
        for (std::size_t i = 0; i < singleBlockScriptList.size() && i < cover.size(); ++i) {
            SingleBlock& cell = *singleBlockScriptList[i];
            cell.x = cover[i].x;
            cell.y = cover[i].y;
            const auto& sprite =
                BlockSprites::Cell(*scene(), std::clamp(cell.x, 0, 8), std::clamp(cell.y, 0, 8));
            if (!sprite || !cell.spriteRenderer) continue;
            cell.spriteRenderer->SetSprite(sprite);
            cell.SetSorting(MouseDragBlockSorting - CentreDistance(cell.x, cell.y));
            cell.PlaceShadowForBoard(cell.x, cell.y);
        }
    }
    if (!fit) return;
    for (const Position& p : _touchDragBlockShapePosList)
        if (p.x >= 0 && p.x <= 8 && p.y >= 0 && p.y <= 8)
            board->singleBoardBlockScriptsList[p.y][p.x]->SetSpriteRender(true);
}

void TheBlock::RefreshClearPreview() {
    if (!_blockGame || singleBlockScriptList.empty()) return;
    const SingleBlock& first = *singleBlockScriptList.front();
    _canEliminateList = _blockGame->TrySetBoard(first.x, first.y, theBlockShape, lateCubeRotation);
    for (SingleBlock* cell : _beforeCanEliminateBlockList) cell->NormalColor();
    CheckEliminateBlocks(true);
    for (SingleBlock* cell : _canEliminateBlockList) cell->HighLightColor();
}

void TheBlock::OnPointerDown(const Platform::PointerEvent&) {
    _dragMouseDown = true;
    if (!WindowOpen() && !userCanRotate) PickUp();
}

void TheBlock::Update() {
    if (!userCanRotate || !_dragMouseDown) return;
    _clickAfter += scene()->deltaTime();
    if (_clickAfter < HOLD_TO_DRAG_SECONDS) return;
    _clickAfter = 0.0f;
    // A window over the round keeps the piece in its mode: nothing was picked up.
    if (WindowOpen()) return;
    PickUp();
    if (_theBlockManager) _theBlockManager->SetBlockRotateIconShowOrHide(*this, false);
}

void TheBlock::OnDrag(const Platform::PointerEvent& event) {
    if (!_held || WindowOpen() || userCanRotate) return;
    _screenToWorldPoint = Platform::Vector3(event.worldPosition);
    SettingBlockSorting();
    RefreshClearPreview();
    const bool overSaveBox = _theBlockManager && _theBlockManager->InSaveBox(_screenToWorldPoint);
    gameObject().SetPosition(overSaveBox ? _screenToWorldPoint : _screenToWorldPoint + touchOffset);
}

void TheBlock::OnPointerUp(const Platform::PointerEvent& event) {
    _dragMouseDown = false;
    if (userCanRotate) {
        if (WindowOpen()) return;
        _clickAfter = 0.0f;
        gameObject().SetPosition(defaultPosition);
        OnClickRotate(1, true);
        return;
    }
    if (!_held) return;
    _held = false;
    if (WindowOpen()) {
        // A window opened while the piece was held: it must not stay lifted in mid-air.
        ReturnHome(false);
        return;
    }
    _screenToWorldPoint = Platform::Vector3(event.worldPosition);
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
    if (_theBlockManager) _theBlockManager->KeepRound();
}

void TheBlock::PlaceOnBoard() {
    PieceTray* manager = _theBlockManager;
    BoardManager* board = BoardManager::instance;
    if (manager)
        for (LightTips* tip : manager->lightTipsList) tip->ShowOrHide(false);
    IsFitBoard = true;
    _canRevokeBoardBlocksList.clear();
    gameObject().SetLocalScale(Scaled(_theBlockDefaultScale, ZoomScaleMouseDragUp));
    for (std::size_t i = 0; i < singleBlockScriptList.size(); ++i) {
        SingleBlock& cell = *singleBlockScriptList[i];
        const int x = cell.x, y = cell.y;
        cell.SetSorting(MouseDragUpBlockSorting - CentreDistance(x, y));
        SingleBoardBlock* slot = board->singleBoardBlockScriptsList[y][x];
        slot->isConvert = true;
        slot->SetSpriteRender(false);
        cell.isFit = true;
        _canRevokeBoardBlocksList.push_back(slot);
        Main::Audio::PlayAudio(Main::PLACE_BLOCK);
        Platform::Tweens::Move(cell.gameObject(), board->blockConvertPositionList[y][x], 0.12f);
        if (i == 0) {
            _canEliminateList = _blockGame->SetBoard(x, y, theBlockShape, lateCubeRotation);
            if (manager) manager->eliminateList = _canEliminateList;
            Modules::BlockGame::Scripts::Helper::PrintBoard(_blockGame->board);
        }
        cell.ShowOrHideShadowSpriteRenderer(false);
    }
    for (SingleBlock* cell : _canEliminateBlockList)
        board->singleBoardBlockScriptsList[cell->y][cell->x]->isConvert = false;
    if (manager && manager->saveBoxManager && GuideFinished() &&
        manager->saveBoxManager->saveBoxTheBlock == this)
        manager->saveBoxManager->saveBoxTheBlock = nullptr;
}

void TheBlock::ResetCellsToTray(int order) {
    const Platform::Sprite& tray = BlockSprites::Tray(*scene());
    for (std::size_t i = 0; i < singleBlockScriptList.size(); ++i) {
        SingleBlock& cell = *singleBlockScriptList[i];
        cell.SetSorting(order);
        if (cell.singleBlockShadow) cell.singleBlockShadow->SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (cell.spriteRenderer && tray) cell.spriteRenderer->SetSprite(tray);
        const Position rest = i < _blockShapePosList.size() ? _blockShapePosList[i] : Position{-10, -10};
        cell.x = rest.x;
        cell.y = rest.y;
        cell.gameObject().SetLocalPosition(cell.initLocalPosition);
        scene()->KillTweens(cell.gameObject());
    }
}

void TheBlock::ReturnHome(bool allowSaveBox) {
    PieceTray* manager = _theBlockManager;
    IsFitBoard = false;
    Platform::Vector3 target = defaultPosition;
    if (allowSaveBox && manager && manager->saveBoxManager && manager->InSaveBox(_screenToWorldPoint)) {
        SaveBoxManager& box = *manager->saveBoxManager;
        target = box.SaveBoxPosition();
        if (place != Modules::Round::Scripts::SAVE_BOX) {
            if (!manager->Round().StoreInBox(place))
                Platform::Log::Write("Round: the save box refused a piece");
            if (box.saveBoxTheBlock && box.saveBoxTheBlock != this) box.saveBoxTheBlock->place = place;
            place = Modules::Round::Scripts::SAVE_BOX;
        }
        if (box.saveBoxTheBlock && box.saveBoxTheBlock != this)
            box.saveBoxTheBlock->gameObject().SetPosition(defaultPosition);
        box.saveBoxTheBlock = this;
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::GameLogEvent("tarn_savebox_count", "");
        // An undone drop of the box's former piece would put it back into a box that is taken now.
        TheBlock* candidate = manager->canRevokeTheBlock;
        if (candidate && candidate != this && manager->InSaveBox(candidate->defaultPosition)) {
            manager->canRevokeTheBlock = nullptr;
            if (RoundScreen* screen = RoundScreen::Current()) screen->ChangeRevokeButtonStatus(false);
        }
    }
    gameObject().SetPosition(target);
    ResetCellsToTray(GuideFinished() ? MouseDragUpBlockSorting : 110);
    if (manager) manager->SetBlockRotateIconShowOrHide(*this, Main::PropsManager::RotateModeOn());
    gameObject().SetLocalScale(_theBlockDefaultScale);
    SetPickable(true);
}

void TheBlock::AfterRelease(bool dropped) {
    PieceTray* manager = _theBlockManager;
    if (!manager) return;
    auto& list = manager->theBlocksScriptList;
    if (dropped) {
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
            const SingleBlock& anchor = *singleBlockScriptList.front();
            if (!manager->Round().Place(place, anchor.x, anchor.y, Main::PropsManager::GetRotatePropsCount()))
                Platform::Log::Write("Round: the drop was refused");
            list.erase(it);
            // A turn is paid when the piece lands, once, however many quarter turns it took.
            if (userCubeRotationIndex != 0) {
                Main::PropsManager::ConsumeRotateProsCount();
                manager->EndRotateModeWithoutProps();
            }
            FallDownBlocks();
        }
    }
    const auto left = std::count_if(list.begin(), list.end(), [&](TheBlock* piece) {
        return !manager->InSaveBox(piece->gameObject().position());
    });
    RoundScreen* screen = RoundScreen::Current();
    auto revoke = [&](bool on) {
        if (screen) screen->ChangeRevokeButtonStatus(on);
    };
    SaveBoxManager* box = manager->saveBoxManager;
    if (manager->canRevokeTheBlock && box && box->saveBoxTheBlock &&
        manager->canRevokeTheBlock != box->saveBoxTheBlock && dropped) {
        revoke(false);
        manager->canRevokeTheBlock = nullptr;
    }
    if (left == 0 || !_canEliminateBlockList.empty()) {
        revoke(false);
        manager->canRevokeTheBlock = nullptr;
        if (left == 0)
            manager->CreateBlocks(3);
        else
            manager->CheckGameIsOver();
        return;
    }
    if (!dropped) return;
    revoke(true);
    manager->canRevokeTheBlock = this;
    manager->CheckGameIsOver();
}

void TheBlock::FallDownBlocks() {
    if (!_blockGame || !_theBlockManager) return;
    const auto score = _blockGame->CreateAndSetScore();
    LogScore(score);
    if (GuideFinished() && Main::GameProgress::instance) Main::GameProgress::instance->IncrScore(score.score);
    auto& effects = _theBlockManager->combOrStreakEffectList;
    if (effects.size() > 0 && effects[0]) effects[0]->Show(score.combo, false);
    if (effects.size() > 1 && effects[1]) effects[1]->Show(score.continuousCount, true);
    if (ScoreTips::Instance) ScoreTips::Instance->InitScore(score.score);
    _theBlockManager->PlayCombAndEncouragementAudio(score.continuousCount < 2 ? score.combo
                                                                              : score.continuousCount);
    _theBlockManager->ScheduleFallDown(_canEliminateBlockList);
}

void TheBlock::OnClickRotate(int rotateCount, bool isUserClick) {
    gameObject().SetLocalRotation(gameObject().localRotation() - 90.0f * rotateCount);
    if (isUserClick) {
        if (_theBlockManager) _theBlockManager->Round().Turn(place);
        Main::Audio::PlayAudio(Main::ROTATION);
        userCubeRotationIndex = (userCubeRotationIndex + 1) % 4;
        const int next = lateCubeRotation + 90 * rotateCount;
        lateCubeRotation = next <= 359 ? next : 0;
        ChangeBlockColor();
    }
    for (SingleBlock* cell : singleBlockScriptList) cell->OnClickRotate(90.0f * rotateCount);
}

void TheBlock::ResetRotation(bool isUseProps) {
    if (userCubeRotationIndex == 0) return;
    if (isUseProps) Main::PropsManager::ObtainOrReturnRotateProsCount(1);
    OnClickRotate(4 - userCubeRotationIndex, false);
    lateCubeRotation = initializeCubeRotation;
    userCubeRotationIndex = 0;
    // Only the move test with its hints: a turn taken back never ends the round by itself.
    if (_theBlockManager) _theBlockManager->CheckGuide();
}

void TheBlock::OnClickRevoke() {
    if (!_blockGame || !_theBlockManager) return;
    const auto score = _blockGame->CreateAndSetScore();
    LogScore(score);
    if (Main::GameProgress::instance) Main::GameProgress::instance->IncrScore(-score.score);
    gameObject().SetPosition(defaultPosition);
    SaveBoxManager* box = _theBlockManager->saveBoxManager;
    if (box && _theBlockManager->InSaveBox(defaultPosition)) box->saveBoxTheBlock = this;
    _theBlockManager->SetBlockRotateIconShowOrHide(*this, Main::PropsManager::RotateModeOn());
    IsFitBoard = false;
    for (SingleBlock* cell : singleBlockScriptList) {
        cell->ShowOrHideShadowSpriteRenderer(true);
        cell->isFit = false;
        if (cell->x >= 0 && cell->x <= 8 && cell->y >= 0 && cell->y <= 8)
            _blockGame->board[cell->y][cell->x] = 0;
    }
    ResetCellsToTray(DeafultBlockSorting);
    SetPickable(true);
    gameObject().SetLocalScale(_theBlockDefaultScale);
    for (SingleBoardBlock* slot : _canRevokeBoardBlocksList) slot->isConvert = false;
    ResetRotation(true);
}
