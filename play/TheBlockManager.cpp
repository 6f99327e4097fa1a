// The manager is reached through Instance because a restart builds the next one before the old one goes;
// pieces leave the tray list the moment they are empty, so no later walk of it meets a dead piece.
#include "play/TheBlockManager.h"

#include <algorithm>
#include <string>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/Helper.h"
#include "engine/Button.h"
#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/InputArea.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Accessibility.h"
#include "platform/Log.h"
#include "platform/box2d/Collider2D.h"
#include "platform/box2d/Physics2D.h"
#include "platform/box2d/Rigidbody2D.h"
#include "platform/ui/BaseBehaviour.h"
#include "play/BlockRotateIcon.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/EliminateEffect.h"
#include "play/Guide4Controller.h"
#include "play/LightTips.h"
#include "play/NewbGuideManager.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/ScoreTips.h"
#include "play/SingleBlock.h"
#include "play/SingleBoardBlock.h"
#include "play/TheBlock.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "progress/CountDown.h"
#include "progress/PropsManager.h"

using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::Helper;

namespace {

// Cells are written {column, row}, while the board's own lists are indexed [row][column], so
// LayOutGuideBoard swaps the two when it looks up a tip. The tips are the cells the player is to
// cover, and filled is what already lies on the board.
struct GuideStep {
    int shape;  // of the pickable piece k = 1
    std::vector<std::array<int, 2>> tips;
    std::vector<std::array<int, 2>> filled;
};

// In each step the filled cells together with the tips complete something that clears. Step 0
// fills row 4 except column 4, and the one-cell tip closes it. Step 1 completes the centre square,
// columns 3 to 5 and rows 3 to 5. Step 2 completes rows 4 and 5 and columns 4 and 5 at once. After
// changing a list, check by hand that this still holds, or the step clears nothing and the guide
// does not move on.
const std::vector<GuideStep>& GuideSteps() {
    static const std::vector<GuideStep> steps{
        {BlockShape::SHAPE_1_1, {{4, 4}}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}},
        {BlockShape::SHAPE_5_2, {{3, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}}, {{4, 3}, {5, 3}, {4, 4}, {5, 4}}},
        {BlockShape::SHAPE_5_3,
         {{4, 3}, {3, 4}, {4, 4}, {5, 4}, {4, 5}},
         {{4, 0}, {5, 0}, {4, 1}, {5, 1}, {4, 2}, {5, 2}, {5, 3}, {5, 5}, {4, 6},
          {5, 6}, {4, 7}, {5, 7}, {4, 8}, {5, 8}, {0, 4}, {1, 4}, {2, 4}, {6, 4},
          {7, 4}, {8, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {6, 5}, {7, 5}, {8, 5}}},
    };
    return steps;
}

}  // namespace

// The source for dealing and reviving. A given _rulesRandom wins; otherwise one generator is
// seeded on first use and kept, so later draws continue its sequence. Looks such as fragment paths
// draw from the scene's effectRandom instead, so that they do not shift the deal.
Platform::Random& TheBlockManager::Rules() {
    if (_rulesRandom) return *_rulesRandom;
    if (!_ownRandom) _ownRandom = std::make_unique<Platform::SeededRandom>(Platform::TrueRandomSeed());
    return *_ownRandom;
}

// No current screen counts as a finished guide, so the guide branches stay off rather than run
// without a step.
bool TheBlockManager::GuideFinished() const {
    RoundScreen* screen = RoundScreen::Current();
    return !screen || screen->NewbGuideFinished();
}

// Registers under both names the manager is reached by, then builds the helpers, and switches
// itself off last; Show turns it on again. A helper made after the switch-off would hang from an
// inactive parent.
void TheBlockManager::Awake() {
    Platform::SceneSingleton<TheBlockManager>::RegisterInstance(*this);
    PieceTray::Register(*this);
    // Through Instance: a restart makes the next manager before the old one is gone.
    Main::PropsManager::onClickRotate = [](bool rotate) {
        if (Instance) Instance->OnClickRotate(rotate);
    };
    Main::PropsManager::rotateModeOn = [] { return Instance && Instance->Round().RotateMode(); };
    // Fragments fall through one another: a pile-up would only hide the board.
    if (auto* physics = Platform::Physics2D::Of(scene()))
        physics->SetLayerCollision("BlockBoom", "BlockBoom", false);
    if (!saveBox) saveBox = gameObject().Find("SaveBox");
    if (saveBox) saveBoxManager = saveBox->GetComponent<SaveBoxManager>();
    if (saveBoxManager) saveBoxManager->tray = this;
    // The loops that place these tips stop at the end of lightTipsList, so a tip that could not be
    // made means one light fewer and no bad index.
    for (int i = 0; i < 9; ++i) {
        if (Platform::GameObject* tip = scene()->Instantiate("LightTips", &gameObject())) {
            if (auto* script = tip->GetComponent<LightTips>()) {
                lightTipsList.push_back(script);
                script->ShowOrHide(false);
            }
        }
    }
    // The pop-up and the line flashes are shared by every round, so they hang from the root.
    if (!ScoreTips::Instance) scene()->Instantiate("ScoreTips", nullptr);
    if (!EliminateEffect::instance) scene()->Instantiate("EliminateEffect", nullptr);
    for (const std::string* name : {&combEffectTemplate, &streakEffectTemplate}) {
        Platform::GameObject* fx = scene()->Instantiate(*name, &gameObject());
        // A failed template still leaves a null entry, so that index 0 stays the comb effect and
        // index 1 the streak effect. Whoever reads the list has to test the entry.
        combOrStreakEffectList.push_back(fx ? fx->GetComponent<CombEffect>() : nullptr);
    }
    if (saveBox) saveBox->SetActive(GuideFinished());
    // Made while the manager is still active, so the overlay wakes and registers now.
    if (Platform::GameObject* overlay = scene()->Instantiate("NewbGuideManager", &gameObject()))
        newbGuideManager = overlay->GetComponent<NewbGuideManager>();
    if (newbGuideManager) newbGuideManager->tray = this;
    gameObject().SetActive(false);
}

void TheBlockManager::OnDestroy() {
    Platform::SceneSingleton<TheBlockManager>::UnregisterInstance();
    PieceTray::Unregister(*this);
}

// The save box is decided again here because the guide may have ended since Awake hid it.
void TheBlockManager::Show() {
    if (saveBox) saveBox->SetActive(GuideFinished());
    gameObject().SetActive(true);
}

void TheBlockManager::Hide(bool isDestroy) {
    if (!isDestroy) {
        gameObject().SetActive(false);
        return;
    }
    // Unregistered before the Destroy, so that lookups stop finding this manager at once and do
    // not depend on when OnDestroy runs.
    Platform::SceneSingleton<TheBlockManager>::UnregisterInstance();
    PieceTray::Unregister(*this);
    scene()->Destroy(gameObject());
}

int TheBlockManager::PropsOwned() {
    return Main::PropsManager::GetRotatePropsCount();
}

// Setting _roundBegun keeps the next CreateBlocks from replacing the continued round with a new
// one.
void TheBlockManager::ContinueRound(const Modules::Round::Scripts::RoundState& round) {
    _round = round;
    _roundBegun = true;
}

// Lets the round deal first and then draws what it dealt, so the pieces on screen follow the
// round. A new round is made here only when none has begun; the guide step is passed in only while
// the guide runs and the step is within range.
void TheBlockManager::CreateBlocks(int count) {
    RoundScreen* current = RoundScreen::Current();
    Helper::PrintBoard(_round.Board());
    // While this is false OnClickRotate refuses. It turns true when the last dealt piece has
    // finished its slide.
    blockIsMoveFinish = false;
    if (!_roundBegun) {
        const int step = current ? current->forceGuideStep() : -1;
        const bool guide = !GuideFinished() && step >= 0 && step < Modules::Round::Scripts::GUIDE_STEPS;
        _round = Modules::Round::Scripts::RoundState(guide ? std::optional<int>(step) : std::nullopt);
        _roundBegun = true;
    }
    if (!_round.Deal(Rules())) {
        Platform::Log::Write("Round: a deal was refused while pieces are still to be played");
        return;
    }
    const auto& tray = _round.Tray();
    // The fresh pieces are the last TRAY_PLACES entries of the round's tray, since a piece held in
    // the save box may stand before them. With four entries and three places, k = 0 reads index 1
    // and k = 2 reads index 3.
    for (int k = 0; k < count && k < Modules::Round::Scripts::TRAY_PLACES; ++k)
        DealOne(k, count,
                tray[tray.size() - Modules::Round::Scripts::TRAY_PLACES + static_cast<std::size_t>(k)]);
    if (!GuideFinished()) {
        RoundScreen* screen = RoundScreen::Current();
        const int step = screen ? screen->forceGuideStep() : -1;
        // LayOutGuideBoard indexes the step table without a test of its own, so the range is
        // checked here.
        if (step >= 0 && step < static_cast<int>(GuideSteps().size())) {
            LayOutGuideBoard(step);
            if (newbGuideManager)
                newbGuideManager->SlideForceFinger(
                    NewbGuideManager::FORCE_FROM,
                    step == 0 ? NewbGuideManager::FORCE_TO_STEP0 : NewbGuideManager::FORCE_TO_LATER);
        }
    }
}

// Draws one dealt piece at tray slot k. The piece stands in its slot while Init runs and is moved
// left by the offset only afterwards, so what Init sets up belongs to the slot and not to the
// start of the slide.
void TheBlockManager::DealOne(int k, int count, const Modules::Round::Scripts::TrayPiece& dealt) {
    const int shape = dealt.shape;
    const bool guide = !GuideFinished();
    Platform::GameObject* object = scene()->Instantiate(Helper::theBlockTemplates[shape], &gameObject());
    if (!object) return;
    object->SetLocalPosition({PATH_X[k], TRAY_Y, 0.0f});
    auto* piece = object->GetComponent<TheBlock>();
    if (!piece) return;
    theBlocksScriptList.push_back(piece);
    // With less motion new pieces appear in their places instead of sliding in.
    const float offset = guide || Platform::Accessibility::ReduceMotion() ? 0.0f : SLIDE_OFFSET;
    // In the guide only the middle piece may be picked up; the other two are shown but take no
    // presses.
    if (guide && k != 1)
        if (auto* area = object->GetComponent<Platform::InputArea>()) area->SetEnabled(false);
    Platform::GameObject* iconObject = scene()->Instantiate("BlockRotateIcon", object);
    auto* icon = iconObject ? iconObject->GetComponent<BlockRotateIcon>() : nullptr;
    // Set before Init, because the piece finds its own entry in the round by this place.
    piece->place = dealt.place;
    piece->Init(*this, dealt.dealtRotation, icon);
    if (icon) icon->Init();
    object->SetLocalPosition({PATH_X[k] - offset, TRAY_Y, 0.0f});
    auto& slide = Platform::Tweens::LocalMoveX(*object, PATH_X[k], SLIDE_SECONDS);
    slide.SetEase(Platform::Ease::LINEAR);
    // All slides last equally long, so the last piece's end stands for the whole tray. With an
    // offset of 0 the tween still runs its time, and the game-over test comes through the same
    // path.
    if (k == count - 1) {
        slide.OnComplete([this] {
            blockIsMoveFinish = true;
            TheBlockScriptListResetRotation(Main::PropsManager::RotateModeOn(), true);
            CheckGameIsOver();
        });
    }
}

// Replaces whatever is on screen with a given board and up to three tray pieces, then hands the
// same position to the round. The board is indexed [y][x]; each piece is a shape and a rotation in
// degrees, and entries past the third are ignored.
void TheBlockManager::SetUpPosition(const std::array<std::array<int, 9>, 9>& board,
                                    const std::vector<std::pair<int, int>>& pieces) {
    RoundScreen* screen = RoundScreen::Current();
    BoardManager* slots = BoardManager::instance;
    if (!screen || !slots) return;
    // The held piece stands in the tray list too.
    for (TheBlock* piece : theBlocksScriptList) scene()->Destroy(piece->gameObject());
    theBlocksScriptList.clear();
    // Cells already falling stay in the list; FallOneCell removes them when their turn comes.
    std::erase_if(fitSingleBlockList, [](const SingleBlock* cell) { return !cell->falling; });
    _lastDrop = nullptr;
    for (auto& row : slots->singleBoardBlockScriptsList)
        for (SingleBoardBlock* slot : row) {
            // Board slots are cleared before the new cells are laid, so that a slot which was
            // taken earlier does not stay marked under an empty cell.
            slot->isConvert = false;
            slot->SetSpriteRender(false);
        }
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            if (!board[y][x]) continue;
            Platform::GameObject* object = scene()->Instantiate(Helper::theBlockTemplates[0], &gameObject());
            auto* piece = object ? object->GetComponent<TheBlock>() : nullptr;
            if (!piece) continue;
            theBlocksScriptList.push_back(piece);
            // A board cell is a one-cell piece without a rotate icon, which is why
            // SetBlockRotateIconShowOrHide tests the icon for null.
            piece->Init(*this, 0, nullptr);
            piece->InitFitBoardBlocks(x, y);
            piece->SetPickable(false);
        }
    Modules::Round::Scripts::RoundState::Pieces kept;
    for (int k = 0; k < static_cast<int>(pieces.size()) && k < 3; ++k) {
        const auto [shape, degrees] = pieces[static_cast<std::size_t>(k)];
        Platform::GameObject* object = scene()->Instantiate(Helper::theBlockTemplates[shape], &gameObject());
        auto* piece = object ? object->GetComponent<TheBlock>() : nullptr;
        if (!piece) continue;
        object->SetLocalPosition({PATH_X[k], TRAY_Y, 0.0f});
        theBlocksScriptList.push_back(piece);
        Platform::GameObject* iconObject = scene()->Instantiate("BlockRotateIcon", object);
        auto* icon = iconObject ? iconObject->GetComponent<BlockRotateIcon>() : nullptr;
        // The place follows the slot and not the number of pieces made, so if the piece for slot 1
        // fails, the third one still has place 2 both here and in the round.
        piece->place = k;
        piece->Init(*this, degrees, icon);
        kept.push_back({shape, degrees, 0, k});
        if (icon) icon->Init();
    }
    // Waiting pieces read their shape and rotation from the round, so the round must know the
    // position before the colouring and the game-over test below ask them.
    _round.SetUp(board, kept, PropsOwned());
    _roundBegun = true;
    Helper::PrintBoard(_round.Board());
    isGameOver = false;
    blockIsMoveFinish = true;
    TheBlockScriptListResetRotation(Main::PropsManager::RotateModeOn(), true);
    CheckGameIsOver();
}

// Lays the guide's filled cells as one-cell pieces that cannot be picked up, then lights the cells
// to cover. The step must be a valid index into GuideSteps. The filled pieces join the tray list,
// so walks over that list meet them as well as the dealt pieces.
void TheBlockManager::LayOutGuideBoard(int step) {
    const GuideStep& guide = GuideSteps()[step];
    for (const auto& cell : guide.filled) {
        Platform::GameObject* object = scene()->Instantiate(Helper::theBlockTemplates[0], &gameObject());
        auto* piece = object ? object->GetComponent<TheBlock>() : nullptr;
        if (!piece) continue;
        theBlocksScriptList.push_back(piece);
        piece->Init(*this, 0, nullptr);
        piece->InitFitBoardBlocks(cell[0], cell[1]);
        piece->SetPickable(false);
    }
    BoardManager* board = BoardManager::instance;
    for (std::size_t i = 0; i < guide.tips.size() && i < lightTipsList.size(); ++i) {
        if (board)
            lightTipsList[i]->gameObject().SetPosition(
                board->blockConvertPositionList[guide.tips[i][1]][guide.tips[i][0]]);
        lightTipsList[i]->ShowOrHide(true);
    }
}

// Removes the pieces whose last cell has gone. FallOneCell calls it right after destroying a cell,
// when that cell may still hang under its piece, so destroyed cells must not count as live ones.
void TheBlockManager::DeleteEmptyBlocks() {
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        Platform::GameObject& child = gameObject().GetChild(i);
        if (!child.CompareTag("Block") || child.isDestroyed()) continue;
        // A piece also carries its rotate marker: it is empty when no live cell is left.
        bool hasCell = false;
        for (std::size_t c = 0; c < child.childCount() && !hasCell; ++c)
            hasCell = child.GetChild(c).CompareTag("Block") && !child.GetChild(c).isDestroyed();
        if (hasCell) continue;
        // Nothing may keep the piece once it is gone: the guide's pre-filled cells stand in the
        // tray list until they are cleared, and every later walk of that list would reach it.
        if (auto* piece = child.GetComponent<TheBlock>()) {
            // The piece may also be the one the undo would bring back, so this pointer is dropped
            // with it.
            if (piece == _lastDrop) _lastDrop = nullptr;
            std::erase(theBlocksScriptList, piece);
        }
        scene()->Destroy(child);
    }
}

void TheBlockManager::OnClickRotate(bool rotate) {
    // Refused while the pieces slide in: the round keeps its mode, and the button shows it.
    if (!blockIsMoveFinish) return;
    if (newbGuideManager) newbGuideManager->CloseRotateGuide();
    _round.SetRotateMode(rotate, PropsOwned());
    // The icons follow the mode the round reports after the request and not the argument, since
    // the round is also told how many props are owned and decides for itself.
    TheBlockScriptListResetRotation(_round.RotateMode(), false);
}

void TheBlockManager::EndRotateModeWithoutProps() {
    if (Main::PropsManager::GetRotatePropsCount() > 0) return;
    // The round ended the mode with the drop that spent the last prop.
    _round.SetRotateMode(false, PropsOwned());
    TheBlockScriptListResetRotation(false, false);
    Main::PropsManager::ShowPropsUIWindow();
}

// Shows or hides the rotate icons, and when the mode is switched off also turns the drawn pieces
// back. Set the mode on the round before calling this, because ResetRotation draws whatever
// rotation the round gives. With isInit the pieces were just drawn as dealt, so there is nothing
// to turn back.
void TheBlockManager::TheBlockScriptListResetRotation(bool rotate, bool isInit) {
    for (TheBlock* piece : theBlocksScriptList) {
        SetBlockRotateIconShowOrHide(*piece, rotate);
        if (!rotate && !isInit) piece->ResetRotation();
    }
}

void TheBlockManager::SetBlockRotateIconShowOrHide(TheBlock& theBlock, bool rotate) {
    // During the guide userCanRotate stays as it was, whatever the mode says.
    if (!GuideFinished()) return;
    theBlock.userCanRotate = rotate;
    if (theBlock.blockRotateIcon) theBlock.blockRotateIcon->BlockIconShowOrHide(rotate);
}

// The round takes the drop back first, and the picture follows only if it agreed; the score and
// the returned prop come from its answer. Clearing _lastDrop keeps the same drop from being taken
// back twice. The button goes off and the round is saved even when there was nothing to undo.
void TheBlockManager::OnClickRevoke() {
    if (TheBlock* piece = RevokablePiece()) {
        if (const auto taken = _round.TakeBack()) {
            _lastDrop = nullptr;
            theBlocksScriptList.push_back(piece);
            piece->OnClickRevoke(taken.score, taken.propReturned);
        } else {
            Platform::Log::Write("Round: nothing to take back");
        }
    }
    if (RoundScreen* screen = RoundScreen::Current()) screen->ChangeRevokeButtonStatus(false);
    KeepRound();
}

// Colours the pieces, sorts them into those that fit and those that do not, and returns true when
// no move is left. If one piece of three fits, the answer is false and isNeedRotate stays false.
// If none fits but a prop is owned and a turn would make one fit, the answer is also false, with
// isNeedRotate true and normalTheBlockList empty. An empty tray list counts as stuck.
bool TheBlockManager::SetSingleBlockColor() {
    greySingleBlockList.clear();
    normalTheBlockList.clear();
    isNeedRotate = false;
    // During the guide the pre-filled cells count too: single cells that fit wherever a cell
    // is free, so the guide's board never reads as stuck.
    for (TheBlock* piece : theBlocksScriptList)
        (piece->ChangeBlockColor() ? normalTheBlockList : greySingleBlockList).push_back(piece);
    const bool stuck = normalTheBlockList.empty();
    if (!stuck || Main::PropsManager::GetRotatePropsCount() == 0) return stuck;
    // Turns are tried on the board model alone; neither the drawn piece nor its rotation in the
    // round changes.
    for (TheBlock* piece : greySingleBlockList)
        for (int rotation : CUBE_ROTATIONS)
            if (_round.Game().IsFitBoard(piece->Shape(), rotation)) {
                isNeedRotate = true;
                return false;
            }
    return true;
}

// Refreshes the colours and chooses the hints. The true result means stuck with no help to offer;
// CheckGameIsOver ignores it and asks the round instead.
bool TheBlockManager::CheckGuide() {
    const bool stuck = SetSingleBlockColor();
    // The save box only exists once the guide is over.
    const bool boxFree = saveBoxManager && !_round.Held() && GuideFinished();
    if (stuck) {
        // The box can rescue the player only if it is free and a single piece is left over:
        // storing that one empties the tray. With two or three stuck pieces the others would still
        // have nowhere to go.
        if (!boxFree || greySingleBlockList.size() != 1) return true;
        ShowSaveBoxGuide();
        return false;
    }
    // One hint at a time, the turn first: it is the move that fits now, and a save-box hint shown
    // beside it would be closed at once yet use up one of the day's.
    if (newbGuideManager && greySingleBlockList.empty()) newbGuideManager->CloseNoFitGuide();
    if (isNeedRotate && !Main::PropsManager::RotateModeOn())
        ShowRotateGuide();
    else if (boxFree && !greySingleBlockList.empty())
        ShowSaveBoxGuide();
    // Said once, when no other hint is showing.
    if (newbGuideManager && GuideFinished() && !greySingleBlockList.empty())
        newbGuideManager->ShowNoFitGuide(greySingleBlockList.front()->gameObject().position());
    // Exactly one is needed, because ShowSingleFitLightTips reads the front of the list without
    // testing that it has one.
    if (normalTheBlockList.size() == 1) ShowSingleFitLightTips();
    return false;
}

void TheBlockManager::ShowRotateGuide() {
    Main::PropsManager* props = Main::PropsManager::Instance;
    if (!newbGuideManager || !props || !props->btnRotate) return;
    const Platform::Vector3 button = props->btnRotate->gameObject().position();
    newbGuideManager->SlideRotateFinger(button + Platform::Vector3(0.0f, NewbGuideManager::TAP_RISE, 0.0f),
                                        button);
}

// Lights the landing cells when the one piece that fits has exactly one place to go; with two or
// more places nothing is lit. The place is the piece's first cell, and CreateCoverPositions
// expands it into all the cells covered.
void TheBlockManager::ShowSingleFitLightTips() {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    const TheBlock& piece = *normalTheBlockList.front();
    const auto places = _round.Game().IsFitBoardLightTips(piece.Shape(), piece.Rotation());
    if (places.size() != 1) return;
    const auto cover = Modules::BlockGame::Scripts::BlockGame::CreateCoverPositions(
        places[0].x, places[0].y, piece.Shape(), piece.Rotation());
    for (std::size_t k = 0; k < cover.size() && k < lightTipsList.size(); ++k) {
        lightTipsList[k]->gameObject().SetPosition(board->blockConvertPositionList[cover[k].y][cover[k].x]);
        lightTipsList[k]->ShowOrHide(true);
    }
}

void TheBlockManager::CheckGameIsOver() {
    // The tray's colours and the hints; whether a move is left is the round's answer.
    CheckGuide();
    // TestMoves has to run before Over is read, since it is what brings the round's verdict up to
    // date with the board and the props.
    _round.TestMoves(PropsOwned());
    const bool over = _round.Over();
    Platform::Log::Trace("还剩下" + std::to_string(theBlocksScriptList.size()) + "个Block 游戏状态为【" +
                         (over ? "True" : "False") + " 】");
    // This is reached again after later checks, so isGameOver keeps the timer from being started
    // twice for one round end. OnResurgence clears it, and a revived round can then end again.
    if (!over || isGameOver) return;
    isGameOver = true;
    RoundScreen* screen = RoundScreen::Current();
    if (screen) screen->ChangeRevokeButtonStatus(false);
    // The pause before the end screen already counts as an open window.
    if (Main::BaseBehaviour::setOpenUIWindow) Main::BaseBehaviour::setOpenUIWindow(true);
    // Owned by this manager: a round left during the pause opens no game-end screen.
    scene()->timers().After(
        GAME_OVER_DELAY_SECONDS, [this] { ShowGameEnd(); }, this);
}

// Ends the round, marks it booked before the screen appears, and hands the screen three callbacks:
// revive, leave, and play again. The last two capture nothing of this manager, so they work
// whether or not it still exists.
void TheBlockManager::ShowGameEnd() {
    Platform::Log::Write("游戏结束！！");
    RoundWindows* windows = RoundWindows::Current();
    if (!windows) return;
    const bool offered = _round.EndRound().revivalOffered;
    // The screen saves the records with this round's score in them; a relaunch must not find the
    // round again and count it twice: that save drops a booked round's key.
    roundBooked = true;
    windows->ShowGameEnd(offered);
    // The windows and the ad answer may outlast this manager, so the captured this is used only
    // after alive has been tested. It is tested once on the tap and again when the answer comes,
    // because the round can be left while the ad plays.
    std::weak_ptr<bool> alive = _alive;
    windows->SetGameEndCallBacks(
        [this, alive, offered] {
            auto* system = ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem::instance;
            // Only the round end that showed the revive button can be revived.
            if (!offered || alive.expired() || !system) return;
            system->GameShowRewardVideoAd(RESURGENCE_CHANNEL,
                                          [this, alive](int isSuccess, const std::string&) {
                                              if (!alive.expired()) OnResurgence(isSuccess);
                                          });
        },
        [] {
            if (RoundWindows* w = RoundWindows::Current()) {
                w->HideBoardPreview();
                w->HideGame(true);
            }
        },
        [] {
            if (RoundWindows* w = RoundWindows::Current()) {
                w->HideBoardPreview();
                w->HideGame(true);
                w->ShowGame();
            }
        });
}

void TheBlockManager::OnResurgence(int isSuccess) {
    Platform::Log::Write("tarn_resurgence is " + std::to_string(isSuccess));
    // A second reward for the same round end (a double tap, a repeated answer) revives nothing.
    if (isSuccess != 1 || !isGameOver) return;
    // The flags below are cleared only after the round has agreed; a refused revival leaves the
    // round ended and booked.
    const auto revived = _round.Revive(Rules());
    if (!revived) return;
    isGameOver = false;
    // The round is running again, so it must count as unbooked before KeepRound saves it.
    roundBooked = false;
    if (RoundWindows* windows = RoundWindows::Current()) {
        windows->HideGameEnd();
        windows->HideBoardPreview();
    }
    Resurgence(revived.emptied);
    KeepRound();
}

// Takes the cells named in the mask off the board and lets them fall. The round has already
// emptied them in its own model, so this only brings the screen into line with it.
void TheBlockManager::Resurgence(Modules::BlockGame::Scripts::BoardBits::Mask emptiedCells) {
    BoardManager* board = BoardManager::instance;
    std::vector<SingleBlock*> emptied;
    // Walks from the back because entries are erased on the way: removing index 5 moves only the
    // indices above it, which have been visited.
    for (std::size_t i = fitSingleBlockList.size(); i-- > 0;) {
        SingleBlock* cell = fitSingleBlockList[i];
        // Cells that are falling belong to an earlier clear and must not be queued twice. The
        // range test comes before the mask and the slot lookup because both use x and y as
        // indices.
        if (!cell->isFit || cell->falling || !Helper::InRange(cell->x, 0, 9) ||
            !Helper::InRange(cell->y, 0, 9))
            continue;
        if (!(emptiedCells & Modules::BlockGame::Scripts::BoardBits::Bit(cell->x, cell->y))) continue;
        emptied.push_back(cell);
        if (board) board->singleBoardBlockScriptsList[cell->y][cell->x]->isConvert = false;
        cell->falling = true;
        fitSingleBlockList.erase(fitSingleBlockList.begin() + static_cast<std::ptrdiff_t>(i));
        SetSingleBlockColor();
    }
    FallDownBlocks(emptied, true);
}

// The round decides whether a piece is held; the tray list then gives the drawn piece whose place
// is the save box. Null also covers a held piece that has no drawing in the list.
TheBlock* TheBlockManager::HeldPiece() const {
    if (!_round.Held()) return nullptr;
    for (TheBlock* piece : theBlocksScriptList)
        if (piece->place == Modules::Round::Scripts::SAVE_BOX) return piece;
    return nullptr;
}

bool TheBlockManager::InSaveBox(const Platform::Vector3& world) const {
    return saveBoxManager && saveBoxManager->IsOverlapPoint(world);
}

void TheBlockManager::KeepRound() {
    // Every save of the archive writes the kept round beside it.
    Main::ArchiveManager::SaveArchive();
}

// Moves the guide on once per manager, however often it is asked. After the delay the next step is
// stored and saved before the game is rebuilt, so that the new screen starts from it: step 0
// stores 1.
void TheBlockManager::NextNewbGuideStep(float duration) {
    if (guideStepAdvanced) return;
    guideStepAdvanced = true;
    // Owned by this manager: the timer dies with it if the screen goes first.
    scene()->timers().After(
        duration,
        [] {
            RoundScreen* screen = RoundScreen::Current();
            RoundWindows* windows = RoundWindows::Current();
            if (!screen || !windows) return;
            Main::ArchiveValue::SetInt({"newbie", "force_guide_count"}, screen->forceGuideStep() + 1);
            Main::ArchiveManager::SaveArchive();
            windows->HideGame(true);
            windows->ShowGame();
            // Fetched again, because the screen read above belongs to the game that was just
            // hidden.
            RoundScreen* next = RoundScreen::Current();
            if (next && next->NewbGuideFinished()) Guide4Controller::OnShow();
        },
        this);
}

// Shows the finger from a stuck piece to the save box, within the limit stored in the archive. The
// reset runs before the counter is read, so an outdated count does not block the hint. With a
// maximum of 3 and 2 already shown, this call stores 3 and the next one returns early.
void TheBlockManager::ShowSaveBoxGuide() {
    Main::CountDown::ResetSaveBoxGuideLimit();
    const int shown = Main::ArchiveValue::GetInt16({"newbie", "current_save_box_count_guide"});
    if (shown >= Main::ArchiveValue::GetInt16({"newbie", "max_save_box_count_guide"})) return;
    std::vector<TheBlock*> stuck;
    for (TheBlock* piece : theBlocksScriptList)
        if (!piece->IsFitBoard && !_round.Game().IsFitBoard(piece->Shape(), piece->Rotation()))
            stuck.push_back(piece);
    // A hint that cannot be shown must not use up one of the day's.
    if (stuck.empty() || !newbGuideManager || !saveBoxManager) return;
    Main::ArchiveValue::SetInt16({"newbie", "current_save_box_count_guide"},
                                 static_cast<std::int16_t>(shown + 1));
    // Which piece the finger starts from is only a look: the effects' stream, not the rules'.
    TheBlock* from =
        stuck[static_cast<std::size_t>(scene()->effectRandom().Range(0, static_cast<int>(stuck.size())))];
    newbGuideManager->SlideSaveBoxFinger(from->gameObject().position(), saveBoxManager->SaveBoxPosition());
}

void TheBlockManager::GameVibrator(int duration) {
    if (Main::ArchiveValue::GetBool({"setting", "vibration"}))
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::GameVibrator(duration);
}

// Picks the pair of sounds for a count, held to 1 to 5. Count 1 gives COMBO_HIT_02 with GOOD; a
// count of 8 is held to 5, index 4, and gives COMBO_HIT_06 with FANTASTIC.
void TheBlockManager::GetCombAndEncouragementAudio(int count) {
    static constexpr std::array<std::array<Main::AUDIO_LIST, 2>, 5> pairs{{
        {Main::COMBO_HIT_02, Main::GOOD},
        {Main::COMBO_HIT_03, Main::GREAT},
        {Main::COMBO_HIT_04, Main::LOVELY},
        {Main::COMBO_HIT_05, Main::SUPER},
        {Main::COMBO_HIT_06, Main::FANTASTIC},
    }};
    const auto& pair = pairs[std::clamp(count, 1, 5) - 1];
    combAudio = pair[0];
    encouragementAudio = pair[1];
}

// Zero must be stopped here, as the clamp in GetCombAndEncouragementAudio would turn it into 1 and
// praise a move without a combo.
void TheBlockManager::PlayCombAndEncouragementAudio(int count) {
    if (count <= 0) return;
    GetCombAndEncouragementAudio(count);
    Main::Audio::PlayAudio(combAudio, false);
    Main::Audio::PlayAudio(encouragementAudio, false);
}

void TheBlockManager::ScheduleFallDown(std::vector<SingleBlock*> cells) {
    // Marked at once and not when the delay ends, so that a revival or a new position in between
    // leaves these cells to the fall already scheduled.
    for (SingleBlock* cell : cells) cell->falling = true;
    _pendingFalls.push_back({std::move(cells), FALL_DELAY_SECONDS});
}

void TheBlockManager::Update() {
    const float dt = scene()->deltaTime();
    // The index stays put after an erase, because the next entry has moved into its place. The
    // cells are moved out first, since the erase destroys the entry that held them.
    for (std::size_t i = 0; i < _pendingFalls.size();) {
        _pendingFalls[i].wait -= dt;
        if (_pendingFalls[i].wait > 0.0f) {
            ++i;
            continue;
        }
        auto cells = std::move(_pendingFalls[i].cells);
        _pendingFalls.erase(_pendingFalls.begin() + static_cast<std::ptrdiff_t>(i));
        FallDownBlocks(cells, false);
    }
    for (auto& fall : _falls) {
        // The first pass only sets started, and each later frame drops one cell. A clear of three
        // cells that comes due in frame 10 therefore loses them in frames 11, 12 and 13.
        if (fall.started) FallOneCell(fall);
        fall.started = true;
    }
    std::erase_if(_falls, [](const FallDown& f) { return f.next >= f.cells.size(); });
    // isTriggerEnterOver lets the guide's catch counter start the next step once, with 0.8 seconds
    // more to watch the last pieces go.
    if (!GuideFinished() && !isTriggerEnterOver && fallBlockCountAdd >= fallBlockCount) {
        isTriggerEnterOver = true;
        fallBlockCountAdd = -1;
        NextNewbGuideStep(0.8f);
    }
}

// Starts a clear: the sound and line flashes come at once, the cells go one per frame from Update.
// An empty list does neither, so a drop that clears nothing stays silent.
void TheBlockManager::FallDownBlocks(const std::vector<SingleBlock*>& eliminateBlockList, bool resurrection) {
    fallBlockCount = static_cast<int>(eliminateBlockList.size());
    if (fallBlockCount == 0) return;
    Main::Audio::PlayAudio(Main::ELIMINATE_V2);
    FallDownBlocksEffect(eliminateBlockList, resurrection);
    // Each cell waits for the next frame, so a long clear spreads over the frames that follow.
    _falls.push_back({eliminateBlockList, 0, false});
}

// Chooses the flash from what was cleared: squares together with lines flash every cleared cell,
// squares alone flash at their centres, and lines flash at their middle cell. Positions come from
// the board slots, not from the cells. A revival shows none, because eliminateList describes a
// drop and not the cells a revival empties.
void TheBlockManager::FallDownBlocksEffect(const std::vector<SingleBlock*>& eliminateBlockList,
                                           bool resurrection) {
    EliminateEffect* effect = EliminateEffect::instance;
    BoardManager* board = BoardManager::instance;
    if (resurrection || !effect || !board) return;
    const auto& slots = board->singleBoardBlockScriptsList;
    auto at = [&](int x, int y) { return slots[y][x]->gameObject().position(); };
    const auto& rows = eliminateList.eliminateListY;
    const auto& columns = eliminateList.eliminateListX;
    const auto& squares = eliminateList.eliminateListSudoku;
    const int r = static_cast<int>(rows.size()), c = static_cast<int>(columns.size());
    const int s = static_cast<int>(squares.size());
    std::vector<Platform::Vector3> positions;
    if (s > 0 && r + c > 0) {
        for (const SingleBlock* cell : eliminateBlockList) positions.push_back(at(cell->x, cell->y));
        effect->OnShow(3, static_cast<int>(eliminateBlockList.size()), positions, false);
    } else if (s > 0) {
        // Squares are numbered row by row from 0, and the centre is worked out from the number.
        // Square 5 gives column 5 % 3 * 3 + 1 = 7 and row 5 / 3 * 3 + 1 = 4.
        for (int q : squares) positions.push_back(at(q % 3 * 3 + 1, q / 3 * 3 + 1));
        effect->OnShow(2, s, positions, false);
    } else if (r + c < 2) {
        for (int y : rows) positions.push_back(at(4, y));
        for (int x : columns) positions.push_back(at(x, 4));
        effect->OnShow(0, 1, positions, c > 0);
    } else {
        // Rows and columns go in separate calls because the last argument, true for columns, holds
        // for the whole call. Two rows and a column give one call with 2 and one with 1.
        for (int y : rows) positions.push_back(at(4, y));
        effect->OnShow(1, r, positions, false);
        positions.clear();
        for (int x : columns) positions.push_back(at(x, 4));
        effect->OnShow(1, c, positions, true);
    }
}

// Swaps one cell for a flying fragment, removes the cell from every list here that could still
// reach it, and destroys it. The last cell of a clear also removes the emptied pieces and gives
// the vibration.
void TheBlockManager::FallOneCell(FallDown& fall) {
    const std::size_t i = fall.next++;
    SingleBlock* cell = fall.cells[i];
    Platform::Random& rng = scene()->effectRandom();
    const int key = rng.Range(1, 4);
    auto& pool = blockBoomList[key];
    Platform::GameObject* boom = nullptr;
    // The cell's index within its clear is also its index in the pool for this key. With two
    // fragments pooled, index 1 reuses the second, while index 2 makes a new one that joins the
    // pool.
    if (pool.size() > i) {
        boom = pool[i];
        boom->SetActive(true);
    } else if ((boom = scene()->Instantiate("BlockBoom" + std::to_string(key), &gameObject()))) {
        pool.push_back(boom);
    }
    // Read before the cell is destroyed below, as the fragment starts from here.
    const Platform::Vector3 at = cell->gameObject().position();
    if (boom && Platform::Accessibility::ReduceMotion()) {
        FadeBoom(*boom, at);
    } else if (boom) {
        boom->SetPosition(at);
        if (auto* animation = boom->GetComponent<Platform::ClipAnimation>()) {
            animation->speed = 0.5f;
            animation->Play();
        }
        // The hop goes up to one unit sideways and up to one unit upwards. The sideways part is
        // passed on to ReleaseBoom, so the fall carries on to the same side.
        const float offsetX = rng.Range(-1000, 1000) / 1000.0f;
        const float rise = rng.Range(0, 1000) / 1000.0f;
        Platform::Tweens::Move(*boom, at + Platform::Vector3(offsetX, rise, 0.0f), 0.2f)
            .OnComplete([this, boom, offsetX] { ReleaseBoom(*boom, offsetX); });
    }
    std::erase(fitSingleBlockList, cell);
    // A piece being dragged may still list the cell in its preview; it must not paint it later.
    // A guide's pre-filled piece stays in the tray list until DeleteEmptyBlocks: it must not keep
    // the cell either, or the next colouring by fit paints freed memory.
    for (TheBlock* piece : theBlocksScriptList) {
        std::erase(piece->singleBlockScriptList, cell);
        std::erase(piece->canEliminateBlockList, cell);
        std::erase(piece->beforeCanEliminateBlockList, cell);
    }
    scene()->Destroy(cell->gameObject());
    if (fall.next < fall.cells.size()) return;
    DeleteEmptyBlocks();
    GameVibrator(100);
}

// Hands the fragment over to physics after its hop. The body is set up again on each use, because
// a new fragment has none yet and CatchBoom leaves a reused one static.
void TheBlockManager::ReleaseBoom(Platform::GameObject& boom, float offsetX) {
    auto& body = boom.GetOrAddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(Platform::PhysicsBodyType::DYNAMIC);
    body.SetGravityScale(4.0f);
    body.SetMass(1.0f);
    body.SetDrag(0.5f);
    body.SetSleepingAllowed(false);
    Platform::Random& rng = scene()->effectRandom();
    // The drift keeps the side of the hop: an offset of -0.4 goes on to the left, while 0 counts
    // as right.
    const int drift = offsetX < 0.0f ? rng.Range(-7, -1) : rng.Range(1, 7);
    const float seconds = rng.Range(15000, 25000) / 10000.0f;
    // Only x is tweened, over 1.5 to 2.5 seconds, so that gravity is left to move the fragment
    // down.
    Platform::Tweens::MoveX(boom, boom.position().x + static_cast<float>(drift), seconds)
        .SetEase(Platform::Ease::OUT_SINE);
}

void TheBlockManager::FadeBoom(Platform::GameObject& boom, const Platform::Vector3& at) {
    // Less motion: the cell's boom fades where the cell stood instead of flying off, and counts as
    // caught when it has gone, as a falling one does when it reaches the catch area.
    boom.SetPosition(at);
    auto* sprite = boom.GetComponent<Platform::SpriteRenderer>();
    if (!sprite) {
        CatchBoom(boom);
        return;
    }
    // Pooled fragments are used again, so full opacity is set before the fade and restored after
    // it; otherwise a later use could start out invisible.
    sprite->SetColor(sprite->color().WithAlpha(1.0f));
    Platform::Tweens::Fade(*sprite, 0.0f, BOOM_FADE_SECONDS).OnComplete([this, &boom, sprite] {
        sprite->SetColor(sprite->color().WithAlpha(1.0f));
        CatchBoom(boom);
    });
}

void TheBlockManager::OnTriggerEnter2D(Platform::Collider2D& other) {
    CatchBoom(other.gameObject());
}

// Both ways out end here, the fall through the trigger and the fade in FadeBoom. The fragment is
// switched off and not destroyed, so that it stays in its pool for FallOneCell.
void TheBlockManager::CatchBoom(Platform::GameObject& object) {
    fallBlockCountAdd = fallBlockCountAdd < 0 ? 0 : fallBlockCount;
    if (object.layer() == "BlockBoom") {
        object.SetActive(false);
        object.SetLocalRotation(0.0f);
        // The sideways drift may still be running when the fragment is caught. Left alive, it
        // would pull the fragment away from its new start on the next use.
        scene()->KillTweens(object);
        if (auto* body = object.GetComponent<Platform::Rigidbody2D>())
            body->SetBodyType(Platform::PhysicsBodyType::STATIC);
    }
    fallBlockCountAdd += 1;
}
