// The lifted piece is held by a press that only this hand knows of, so it checks every frame that the
// piece is still in the tray and that no window has opened over the round, and lets go otherwise. Keys
// count the tray from the left as the player reads it; the headless `drag tray K` counts from the right.
#include "play/PieceInput.h"

#include <algorithm>
#include <cmath>

#include "board/BlockGame.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "play/BlockSprites.h"
#include "play/BoardManager.h"
#include "play/PieceTray.h"
#include "play/RoundHint.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/TheBlock.h"
#include "play/TrayDrag.h"
#include "progress/Audio.h"
#include "progress/PropsManager.h"

namespace {

/// Over the held piece and every board cell.
constexpr int CURSOR_ORDER = 200;
constexpr const char* UNDO_BUTTON = "Game(Clone)/Root/Btn_Revoke";

Platform::PointerEvent At(Platform::Vector2 world) {
    Platform::PointerEvent e;
    e.worldPosition = world;
    return e;
}

bool GuideFinished() {
    RoundScreen* screen = RoundScreen::Current();
    return !screen || screen->NewbGuideFinished();
}

/// The board cell nearest a world point, or none when the point lies off the board.
bool CellAt(Platform::Vector2 world, int& x, int& y) {
    BoardManager* board = BoardManager::instance;
    if (!board || board->blockConvertPositionList.size() < 9) return false;
    if (!board->ContainsPoint({world.x, world.y, 0.0f})) return false;
    float best = 1e9f;
    for (int cy = 0; cy < 9; ++cy)
        for (int cx = 0; cx < 9; ++cx) {
            const Platform::Vector2 c = board->blockConvertPositionList[cy][cx].xy();
            const float d = (c - world).Length();
            if (d < best) best = d, x = cx, y = cy;
        }
    return true;
}

}  // namespace

void PieceInput::Awake() {
    RegisterInstance(*this);
}

void PieceInput::Start() {
    _keyListener = scene()->input().AddGameKeyListener([this](std::string_view name) { OnKey(name); });
    Platform::GameObject& cursor = gameObject().CreateChild("Cursor");
    _cursor = &cursor.AddComponent<Platform::SpriteRenderer>();
    _cursor->SetSprite(BlockSprites::Named(*scene(), "block", "cursor"));
    _cursor->SetSortingOrder(CURSOR_ORDER);
    _cursor->SetEnabled(false);
}

void PieceInput::OnDestroy() {
    if (scene() && _keyListener) scene()->input().RemoveGameKeyListener(_keyListener);
    UnregisterInstance();
}

bool PieceInput::Playable() const {
    RoundScreen* screen = RoundScreen::Current();
    return screen && !screen->OpenUIWindow() && PieceTray::Current() && gameObject().activeInHierarchy();
}

Platform::Vector2 PieceInput::HoldPoint(int x, int y) const {
    return TrayDrag::ToBoard(*_chosen, x, y).back().world;
}

void PieceInput::ShowCursor(bool show) {
    if (!_cursor) return;
    _cursor->SetEnabled(show);
    BoardManager* board = BoardManager::instance;
    if (show && board && board->blockConvertPositionList.size() == 9)
        _cursor->gameObject().SetPosition(board->blockConvertPositionList[_y][_x]);
}

void PieceInput::HoldAt(int x, int y) {
    _x = std::clamp(x, 0, 8);
    _y = std::clamp(y, 0, 8);
    // The drag step previews where the piece stood before it moves it, so a second step shows the
    // preview of the cell just chosen.
    const Platform::PointerEvent at = At(HoldPoint(_x, _y));
    _chosen->OnDrag(at);
    _chosen->OnDrag(at);
    ShowCursor(true);
}

void PieceInput::Forget() {
    _chosen = nullptr;
    ShowCursor(false);
}

void PieceInput::Choose(TheBlock& piece) {
    if (!Playable() || &piece == _chosen || piece.IsFitBoard || !piece.Pickable()) return;
    PutBack();
    // The lift is a press that drags: in rotate mode it takes the piece out of the mode, as a held
    // press does, and home gives it back.
    if (piece.UserCanRotate())
        if (PieceTray* tray = PieceTray::Current()) tray->SetBlockRotateIconShowOrHide(piece, false);
    piece.OnPointerDown(At(piece.gameObject().position().xy()));
    if (!piece.Held()) return;
    _chosen = &piece;
    // Taps on the board must reach the board, not the lifted piece's wide pick-up area.
    piece.SetPickable(false);
    // The nearest cell to the last one where the piece fits, so the first Enter places it.
    int bestX = _x, bestY = _y;
    if (PieceTray* tray = PieceTray::Current()) {
        int best = 1 << 20;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const int d = (x - _x) * (x - _x) + (y - _y) * (y - _y);
                if (d < best &&
                    tray->Round().Game().IsFitBoardInPosition(x, y, piece.Shape(), piece.Rotation()))
                    best = d, bestX = x, bestY = y;
            }
    }
    HoldAt(bestX, bestY);
}

void PieceInput::PutBack() {
    if (!_chosen) return;
    TheBlock& piece = *_chosen;
    Forget();
    // Held over its home, the release finds no board under it and sends it back.
    const Platform::Vector2 home = (piece.defaultPosition - piece.touchOffset).xy();
    piece.OnDrag(At(home));
    piece.OnPointerUp(At(home));
}

void PieceInput::Move(int dx, int dy) {
    if (_chosen) HoldAt(_x + dx, _y + dy);
}

void PieceInput::PlaceAt(int x, int y) {
    if (!_chosen) return;
    HoldAt(x, y);
    TheBlock& piece = *_chosen;
    // Refused before the release: a release point that lies in the save box would store the piece.
    if (!piece.CheckIsFitBoard()) {
        PutBack();
        Main::Audio::PlayAudio(Main::AUDIO_LIST::NOTICE);
        return;
    }
    const Platform::Vector2 at = HoldPoint(_x, _y);
    Forget();
    piece.OnPointerUp(At(at));
}

void PieceInput::ToSaveBox() {
    PieceTray* tray = PieceTray::Current();
    if (!tray || !tray->saveBoxManager || !GuideFinished()) return;
    SaveBoxManager& box = *tray->saveBoxManager;
    if (!_chosen) {
        if (TheBlock* held = box.HeldPiece()) Choose(*held);
        return;
    }
    TheBlock& piece = *_chosen;
    Forget();
    const Platform::Vector2 at = box.SaveBoxPosition().xy();
    piece.OnDrag(At(at));
    piece.OnPointerUp(At(at));
}

void PieceInput::Turn() {
    if (!_chosen || !Main::PropsManager::RotateModeOn() || !GuideFinished()) return;
    TheBlock& piece = *_chosen;
    PutBack();
    // At home the piece is back in rotate mode, where a turn is the tap's.
    if (piece.UserCanRotate()) piece.OnClickRotate(1, true);
    Choose(piece);
}

void PieceInput::OnKey(std::string_view name) {
    if (!Playable()) return;
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '3') {
        PieceTray* tray = PieceTray::Current();
        std::vector<TheBlock*> pieces;
        auto home = [this](TheBlock* p) {
            return p == _chosen ? p->defaultPosition : p->gameObject().position();
        };
        for (TheBlock* p : tray->theBlocksScriptList)
            if (!p->IsFitBoard && !tray->InSaveBox(home(p))) pieces.push_back(p);
        // Counted from the left, as the player reads the tray.
        std::sort(pieces.begin(), pieces.end(),
                  [&](TheBlock* a, TheBlock* b) { return home(a).x < home(b).x; });
        const std::size_t k = static_cast<std::size_t>(name[0] - '1');
        if (k >= pieces.size()) return;
        if (pieces[k] == _chosen)
            PutBack();
        else
            Choose(*pieces[k]);
    } else if (name == "left") {
        Move(-1, 0);
    } else if (name == "right") {
        Move(1, 0);
    } else if (name == "up") {
        Move(0, -1);
    } else if (name == "down") {
        Move(0, 1);
    } else if (name == "enter" || name == "space") {
        Place();
    } else if (name == "tab" || name == "shift+tab") {
        // The keyboard's focus has gone to the buttons: the piece is not left hanging.
        PutBack();
    } else if (name == "r") {
        Turn();
    } else if (name == "s") {
        ToSaveBox();
    } else if (name == "h") {
        if (RoundHint* hint = RoundHint::Current()) hint->Show();
    } else if (name == "u") {
        PutBack();
        Platform::GameObject* undo = scene()->Find(UNDO_BUTTON);
        if (auto* button =
                undo && undo->activeInHierarchy() ? undo->GetComponent<Platform::Button>() : nullptr)
            button->Click();
    }
}

void PieceInput::OnPointerDown(const Platform::PointerEvent& event) {
    _pressWorld = event.worldPosition;
}

void PieceInput::OnPointerUp(const Platform::PointerEvent& event) {
    int x = 0, y = 0;
    if (!_chosen || (event.worldPosition - _pressWorld).Length() >= TAP_TRAVEL) return;
    if (CellAt(event.worldPosition, x, y)) PlaceAt(x, y);
}

void PieceInput::Update() {
    if (!_chosen) return;
    PieceTray* tray = PieceTray::Current();
    const bool inTray = tray && std::find(tray->theBlocksScriptList.begin(), tray->theBlocksScriptList.end(),
                                          _chosen) != tray->theBlocksScriptList.end();
    if (!inTray) {
        Forget();
        return;
    }
    if (!Playable()) {
        PutBack();
        return;
    }
    Platform::InputRouter& input = scene()->input();
    int x = 0, y = 0;
    if (input.hoverMoved())
        if (auto hover = input.hoverWorldPosition(); hover && CellAt(*hover, x, y) && (x != _x || y != _y))
            HoldAt(x, y);
}

void PieceTap::OnPointerDown(const Platform::PointerEvent& event) {
    auto* piece = gameObject().GetComponent<TheBlock>();
    _pressWorld = event.worldPosition;
    _rotationAtPress = piece ? piece->Rotation() : 0;
    _turnsAtPress = piece ? piece->Turns() : 0;
    // Another piece taken by the finger: the lifted one goes home first.
    if (PieceInput* input = PieceInput::Current(); input && input->Chosen() != piece) input->PutBack();
}

void PieceTap::OnPointerUp(const Platform::PointerEvent& event) {
    auto* piece = gameObject().GetComponent<TheBlock>();
    PieceInput* input = PieceInput::Current();
    if (!piece || !input || piece->IsFitBoard) return;
    if ((event.worldPosition - _pressWorld).Length() >= PieceInput::TAP_TRAVEL) return;
    // In rotate mode a short tap was a turn; a press held still past the turn's time lifts.
    if (piece->Rotation() != _rotationAtPress || piece->Turns() != _turnsAtPress) return;
    input->Choose(*piece);
}
