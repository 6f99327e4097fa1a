// The round as JSON and back: decoding checks every member's type and range and that the board holds no full
// line, so a damaged kept round is set aside whole instead of half restored.
#include "play/RoundKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/Helper.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "play/BlockRotateIcon.h"
#include "play/BlockSprites.h"
#include "play/BoardManager.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/SingleBlock.h"
#include "play/SingleBoardBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "progress/ArchiveManager.h"
#include "progress/GameProgress.h"
#include "progress/PropsManager.h"

namespace {

using Json = nlohmann::ordered_json;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::Helper;
using Piece = RoundKeeper::Piece;
using Round = RoundKeeper::Round;

// The angle a piece really lies at: its dealt rotation plus the player's turns, wrapped to one
// full circle. Dealt at 270 with two turns it gives 270 + 180 = 450, so 90. DecodeUndo needs this
// to find the cells a dropped piece covers, as the record keeps the two parts separately.
int TurnedRotation(const Piece& piece) {
    return (piece.rotation + 90 * piece.turns) % 360;
}

// ---- Text form ----

Json EncodePiece(const Piece& piece) {
    Json out;
    // The shape goes out by name rather than by index, and DecodePiece looks it up again with
    // FromName.
    out["shape"] = std::string(BlockShape::Name(piece.shape));
    out["rotation"] = piece.rotation;
    out["turns"] = piece.turns;
    // The save box is written as a word and a tray slot as a number, so DecodePiece can tell them
    // apart by type and its number range needs to admit only 0 to 2.
    if (piece.place == RoundKeeper::SAVE_BOX)
        out["place"] = "savebox";
    else
        out["place"] = piece.place;
    return out;
}

// Reads an integer member within [min, max]; a fraction, a string or a bool is no integer.
bool ReadInt(const Json& object, const char* name, std::int64_t min, std::int64_t max, std::int64_t& value,
             std::string& why) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) {
        why = std::string("\"") + name + "\" is not an integer";
        return false;
    }
    // The parser stores non-negative integers as unsigned, so those are compared as unsigned: a
    // number above the signed 64-bit maximum would otherwise wrap to a negative one. This branch
    // does not look at min, which holds as long as callers pass 0, as all of them here do. A
    // negative number takes the signed branch and fails there against min.
    if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                                 : (it->get<std::int64_t>() < min || it->get<std::int64_t>() > max)) {
        why = std::string("\"") + name + "\" is out of range";
        return false;
    }
    // Written only once both checks have passed, so on failure the caller's variable keeps what it
    // held.
    value = it->get<std::int64_t>();
    return true;
}

// Accepts only a JSON true or false; 0, 1 or a quoted "true" is refused. As in ReadInt, value is
// untouched on failure and why names the member.
bool ReadBool(const Json& object, const char* name, bool& value, std::string& why) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_boolean()) {
        why = std::string("\"") + name + "\" is not true or false";
        return false;
    }
    value = it->get<bool>();
    return true;
}

// Reads what EncodePiece wrote. On failure the piece may already be partly filled, so callers must
// drop it and pass why on.
bool DecodePiece(const Json& node, Piece& piece, std::string& why) {
    if (!node.is_object()) {
        why = "a piece is not an object";
        return false;
    }
    const auto shape = node.find("shape");
    // A missing or non-text shape becomes -1, so the single test below turns it away together with
    // any negative answer from FromName. Later code uses the shape as an index, so nothing
    // negative may get through.
    piece.shape =
        shape != node.end() && shape->is_string() ? BlockShape::FromName(shape->get<std::string>()) : -1;
    if (piece.shape < 0) {
        why = "a piece has a shape that does not exist";
        return false;
    }
    std::int64_t rotation = 0, turns = 0, place = 0;
    if (!ReadInt(node, "rotation", 0, 270, rotation, why)) return false;
    // The range check alone would let 45 through; together the two leave just 0, 90, 180 and 270.
    if (rotation % 90 != 0) {
        why = "\"rotation\" is not a quarter turn";
        return false;
    }
    if (!ReadInt(node, "turns", 0, 3, turns, why)) return false;
    const auto at = node.find("place");
    // Anything but the exact word falls through to ReadInt, which also refuses a missing place,
    // another word or a slot outside 0 to 2.
    if (at != node.end() && *at == "savebox") {
        place = RoundKeeper::SAVE_BOX;
    } else if (!ReadInt(node, "place", 0, 2, place, why)) {
        return false;
    }
    piece.rotation = static_cast<int>(rotation);
    piece.turns = static_cast<int>(turns);
    piece.place = static_cast<int>(place);
    return true;
}

bool DecodeBoard(const Json& node, Modules::BlockGame::Scripts::BoardGrid& board, std::string& why) {
    // Set in advance as the reason for each early return below; the full-line check replaces it
    // and success clears it.
    why = "the board is not nine rows of nine cells, each 0 or 1";
    if (!node.is_array() || node.size() != 9) return false;
    for (int y = 0; y < 9; ++y) {
        if (!node[y].is_string()) return false;
        const std::string row = node[y].get<std::string>();
        if (row.size() != 9) return false;
        for (int x = 0; x < 9; ++x) {
            if (row[x] != '0' && row[x] != '1') return false;
            board[y][x] = row[x] - '0';
        }
    }
    // Full lines are cleared in the same step that fills them; a kept board never holds one.
    if (BlockGame::CheckBoardAndEliminate(board).LineCount() != 0) {
        why = "the board holds a full line";
        return false;
    }
    why.clear();
    return true;
}

// Fills the tray in the order of the record, which is the order Resume later adds the pieces to
// the manager. Four is the most there can be: three tray slots and the save box.
bool DecodeTray(const Json& node, std::vector<Piece>& tray, std::string& why) {
    if (!node.is_array() || node.empty() || node.size() > 4) {
        why = "the tray does not hold one to four pieces";
        return false;
    }
    bool placeTaken[3] = {false, false, false};
    bool boxTaken = false;
    for (const Json& item : node) {
        Piece piece;
        if (!DecodePiece(item, piece, why)) return false;
        // The index stays within the three slots because DecodePiece lets through only 0 to 2 or
        // SAVE_BOX, and the latter is sorted out first. Being a reference, taken marks the right
        // flag when it is set below.
        bool& taken = piece.place == RoundKeeper::SAVE_BOX ? boxTaken : placeTaken[piece.place];
        if (taken) {
            why = "two pieces share one place";
            return false;
        }
        taken = true;
        tray.push_back(piece);
    }
    // A record whose only piece waits in the save box is refused: at least one slot of the tray
    // itself must be filled.
    if (!placeTaken[0] && !placeTaken[1] && !placeTaken[2]) {
        why = "no piece is left in the tray";
        return false;
    }
    return true;
}

bool DecodeUndo(const Json& node, const Round& round, std::optional<RoundKeeper::Undo>& undo,
                std::string& why) {
    // Null means there is no drop to take back, which is valid. Decode also passes null for a
    // missing member, so both read the same.
    if (node.is_null()) return true;
    // Built in a local and handed over only after every check, so a refused undo leaves the
    // caller's value empty. The checks compare against round.board and round.tray, which must be
    // decoded before this runs.
    RoundKeeper::Undo out;
    std::int64_t x = 0, y = 0;
    if (!DecodePiece(node, out.piece, why) || !ReadInt(node, "x", 0, 8, x, why) ||
        !ReadInt(node, "y", 0, 8, y, why))
        return false;
    out.x = static_cast<int>(x);
    out.y = static_cast<int>(y);
    // x and y being on the board is not enough, since the rest of the piece can still reach past
    // an edge. Each covered cell must be in range, tested first so that the board is not read
    // outside its bounds, and must be filled.
    for (const auto& cell :
         BlockGame::CreateCoverPositions(out.x, out.y, out.piece.shape, TurnedRotation(out.piece)))
        if (!Helper::InRange(cell.x, 0, 9) || !Helper::InRange(cell.y, 0, 9) ||
            round.board[cell.y][cell.x] != 1) {
            why = "the piece to take back does not lie on the board";
            return false;
        }
    // Taking the drop back returns the piece to its old place, so no tray or save box piece may
    // stand there. With an undo piece from slot 1, for example, the tray may hold slots 0 and 2
    // but not 1.
    for (const Piece& piece : round.tray)
        if (piece.place == out.piece.place) {
            why = "the piece to take back has no free place to go back to";
            return false;
        }
    undo = out;
    return true;
}

// ---- Live round ----

Modules::Round::Scripts::RoundState ToRoundState(const Round& round, bool rotateMode) {
    // Pieces has a fixed capacity, so the loop stops adding when it is full instead of pushing
    // past the end.
    Modules::Round::Scripts::RoundState::Pieces pieces;
    for (const Piece& piece : round.tray)
        if (pieces.size() < pieces.capacity())
            pieces.push_back({piece.shape, piece.rotation, piece.turns, piece.place});
    std::optional<Modules::Round::Scripts::UndoOffer> undo;
    if (round.undo)
        undo = Modules::Round::Scripts::UndoOffer{{round.undo->piece.shape, round.undo->piece.rotation,
                                                   round.undo->piece.turns, round.undo->piece.place},
                                                  round.undo->x,
                                                  round.undo->y};
    // Rotate mode comes from the parameter and not from round.rotateMode, because Resume may have
    // to switch it off.
    return Modules::Round::Scripts::RoundState::Restore(round.board, pieces, undo, round.score, round.streak,
                                                        round.revivalUsed, rotateMode);
}

// Steps along rows and columns to the middle cell (4, 4): 0 there and 4 + 4 = 8 in a corner.
// PutOnBoard subtracts it from the sorting order, so cells nearer the middle draw above those
// further out.
int CentreDistance(int x, int y) {
    return std::abs(x - 4) + std::abs(y - 4);
}

// A piece as the deal makes it, at its place, dealt rotation and the player's turns.
TheBlock* MakePiece(TheBlockManager& manager, const Piece& kept, bool withIcon = true) {
    Platform::Scene& scene = *manager.scene();
    // The shape picks the template directly, so it must be a valid index. A failed instantiation
    // or an object without TheBlock gives null, which each caller has to check.
    Platform::GameObject* object =
        scene.Instantiate(Helper::theBlockTemplates[kept.shape], &manager.gameObject());
    auto* piece = object ? object->GetComponent<TheBlock>() : nullptr;
    if (!piece) return nullptr;
    // The save box gives a scene position, while tray slots are relative to the manager, the
    // piece's parent. The max keeps a negative place from indexing before the start of PATH_X and
    // puts such a piece in slot 0.
    if (kept.place == RoundKeeper::SAVE_BOX && manager.saveBoxManager)
        object->SetPosition(manager.saveBoxManager->SaveBoxPosition());
    else
        object->SetLocalPosition(
            {TheBlockManager::PATH_X[std::max(kept.place, 0)], TheBlockManager::TRAY_Y, 0.0f});
    Platform::GameObject* iconObject = withIcon ? scene.Instantiate("BlockRotateIcon", object) : nullptr;
    auto* icon = iconObject ? iconObject->GetComponent<BlockRotateIcon>() : nullptr;
    piece->place = kept.place;
    // Init gets only the dealt rotation; the player's turns are replayed afterwards through
    // OnClickRotate, once the icon is set up. Passing the summed angle here would lose the split
    // between dealt rotation and turns that the record keeps.
    piece->Init(manager, kept.rotation, icon);
    if (icon) icon->Init();
    if (kept.turns != 0) piece->OnClickRotate(kept.turns, false);
    return piece;
}

// The piece's cells onto the board as a drop leaves them, without the drop's scoring; the board
// model is written by the caller.
void PutOnBoard(TheBlock& piece, const Piece& kept, int x, int y) {
    BoardManager* board = BoardManager::instance;
    // Landing comes first: the cover below is worked out from the shape and rotation the piece
    // itself reports.
    piece.Land({kept.shape, kept.rotation, kept.turns, kept.place});
    const auto cover = BlockGame::CreateCoverPositions(x, y, piece.Shape(), piece.Rotation());
    piece.canRevokeBoardBlocksList.clear();
    const Platform::Vector3 scale = piece.theBlockDefaultScale;
    piece.gameObject().SetLocalScale({scale.x * TheBlock::ZoomScaleMouseDragUp,
                                      scale.y * TheBlock::ZoomScaleMouseDragUp,
                                      scale.z * TheBlock::ZoomScaleMouseDragUp});
    // Cell i of the piece goes to cover position i; the double bound guards against lists of
    // different length.
    for (std::size_t i = 0; i < piece.singleBlockScriptList.size() && i < cover.size(); ++i) {
        SingleBlock& cell = *piece.singleBlockScriptList[i];
        cell.x = cover[i].x;
        cell.y = cover[i].y;
        if (const auto& sprite = BlockSprites::Cell(*piece.scene(), cell.x, cell.y);
            sprite && cell.spriteRenderer)
            cell.spriteRenderer->SetSprite(sprite);
        // The middle cell gets the full base order and a corner cell the base minus 8.
        cell.SetSorting(TheBlock::MouseDragUpBlockSorting - CentreDistance(cell.x, cell.y));
        cell.PlaceShadowForBoard(cell.x, cell.y);
        // The board's own cell is marked as converted and its sprite hidden, since the piece's
        // cell now stands in its place. The slot is remembered in canRevokeBoardBlocksList, which
        // was emptied above so that it holds this drop's cells only. Without a board manager the
        // cells are set up but not moved onto slots.
        if (board) {
            SingleBoardBlock* slot = board->singleBoardBlockScriptsList[cell.y][cell.x];
            slot->isConvert = true;
            slot->SetSpriteRender(false);
            piece.canRevokeBoardBlocksList.push_back(slot);
            cell.gameObject().SetPosition(board->blockConvertPositionList[cell.y][cell.x]);
        }
        cell.isFit = true;
        cell.ShowOrHideShadowSpriteRenderer(false);
    }
    // A piece lying on the board must not be dragged again.
    piece.SetPickable(false);
}

std::string TimeSuffix() {
    return Platform::Clock::Current().UtcNow().CompactText();
}

void SetAside(Platform::PreferenceStore& store, const std::string& text, const std::string& why) {
    const std::string key = std::string(RoundKeeper::KEY) + "Unreadable-" + TimeSuffix();
    // The copy is stored before the live key is removed, so the text is under one of the two keys
    // at each moment. With the live key gone, the next start does not meet the same bad record
    // again.
    store.SetString(key, text);
    store.RemoveKey(RoundKeeper::KEY);
    Platform::Log::Write("Round: the kept round cannot be continued (" + why +
                         "); kept it under the preference key \"" + key + "\" and starting a new round");
}

}  // namespace

Json RoundKeeper::Encode(const Round& round) {
    Json out;
    out["version"] = VERSION;
    // During the guided game the record is just the version and the step. Decode mirrors this and
    // returns before it looks for a board or tray.
    if (round.guideStep) {
        out["guide_step"] = *round.guideStep;
        return out;
    }
    // Each row becomes a text of nine digits, x running left to right: a row with only cells 1 and
    // 2 filled is "011000000". The one-digit form relies on cells holding 0 or 1.
    Json rows = Json::array();
    for (const auto& row : round.board) {
        std::string text;
        for (int v : row) text += static_cast<char>('0' + v);
        rows.push_back(text);
    }
    out["board"] = rows;
    out["tray"] = Json::array();
    for (const Piece& piece : round.tray) out["tray"].push_back(EncodePiece(piece));
    if (round.undo) {
        // The undo is a piece object with x and y added, so DecodeUndo can hand the same node to
        // DecodePiece.
        Json undo = EncodePiece(round.undo->piece);
        undo["x"] = round.undo->x;
        undo["y"] = round.undo->y;
        out["undo"] = undo;
    } else {
        out["undo"] = nullptr;
    }
    out["score"] = round.score;
    out["streak"] = round.streak;
    out["revival_used"] = round.revivalUsed;
    out["rotate_mode"] = round.rotateMode;
    out["round_date"] = round.roundDate;
    out["start_time"] = round.startTime;
    out["day_total_at_start"] = round.dayTotalAtStart;
    if (round.hints > 0) out["hints"] = round.hints;
    return out;
}

std::variant<Round, std::string> RoundKeeper::Decode(const std::string& text) {
    // With exceptions turned off, broken text gives a discarded value, which the next line turns
    // into a reason.
    const Json node = Json::parse(text, nullptr, false);
    if (node.is_discarded() || !node.is_object()) return std::string("it is not a JSON object");
    const auto version = node.find("version");
    // Checked before any other member, so a record of another version is reported as that and not
    // as damaged.
    if (version == node.end() || !version->is_number_integer() || *version != VERSION)
        return "it is of version " + (version == node.end() ? std::string("none") : version->dump()) +
               ", not " + std::to_string(VERSION);
    Round round;
    std::string why;
    std::int64_t value = 0;
    if (node.contains("guide_step")) {
        if (!ReadInt(node, "guide_step", 0, 2, value, why)) return why;
        round.guideStep = static_cast<int>(value);
        return round;
    }
    // Stands in a JSON null for a missing member, so the type checks refuse a missing board, tray
    // or date with their own reason, while a missing undo reads as none. The null is static
    // because the lambda returns a reference that must outlive the call.
    const auto member = [&](const char* name) -> const Json& {
        static const Json none;
        const auto it = node.find(name);
        return it == node.end() ? none : *it;
    };
    // The order matters: DecodeUndo checks its piece against the board and tray decoded just
    // before it. The chain stops at the first failure, so why holds that one's reason.
    if (!DecodeBoard(member("board"), round.board, why) || !DecodeTray(member("tray"), round.tray, why) ||
        !DecodeUndo(member("undo"), round, round.undo, why))
        return why;
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    if (!ReadInt(node, "score", 0, MAX, round.score, why)) return why;
    if (!ReadInt(node, "streak", 0, std::numeric_limits<int>::max(), value, why)) return why;
    round.streak = static_cast<int>(value);
    if (!ReadBool(node, "revival_used", round.revivalUsed, why) ||
        !ReadBool(node, "rotate_mode", round.rotateMode, why))
        return why;
    if (!member("round_date").is_string()) return std::string("\"round_date\" is not a text");
    round.roundDate = member("round_date").get<std::string>();
    if (!ReadInt(node, "start_time", 0, MAX, round.startTime, why) ||
        !ReadInt(node, "day_total_at_start", 0, MAX, round.dayTotalAtStart, why))
        return why;
    if (node.contains("hints")) {
        if (!ReadInt(node, "hints", 0, std::numeric_limits<int>::max(), value, why)) return why;
        round.hints = static_cast<int>(value);
    }
    return round;
}

// Copies the live round out of the manager's RoundState and the game progress without changing the
// manager. An empty result does not by itself mean the kept record should go; WriteInto looks at
// roundBooked for that.
std::optional<Round> RoundKeeper::Capture(const TheBlockManager& manager) {
    RoundScreen* screen = RoundScreen::Current();
    if (!screen || manager.guideStepAdvanced || manager.roundBooked) return std::nullopt;
    Round round;
    if (!screen->NewbGuideFinished()) {
        round.guideStep = screen->forceGuideStep();
        return round;
    }
    const Modules::Round::Scripts::RoundState& live = manager.Round();
    round.board = live.Board();
    // The dealt rotation and the turns are copied separately, as MakePiece needs both to rebuild
    // the piece.
    for (const Modules::Round::Scripts::TrayPiece& piece : live.Tray())
        round.tray.push_back({piece.shape, piece.dealtRotation, piece.turns, piece.place});
    if (const auto& undo = live.Undo())
        round.undo =
            Undo{{undo->piece.shape, undo->piece.dealtRotation, undo->piece.turns, undo->piece.place},
                 undo->x,
                 undo->y};
    round.score = live.Score();
    round.streak = live.Streak();
    round.revivalUsed = live.RevivalSpent();
    round.rotateMode = live.RotateMode();
    // Without a progress object the date stays empty and both numbers stay 0, which Decode
    // accepts.
    if (Main::GameProgress* progress = Main::GameProgress::instance) {
        round.roundDate = progress->roundDate;
        round.startTime = progress->startTimestamp;
        round.dayTotalAtStart = progress->dayTotalAtStart;
    }
    round.hints = manager.hintsUsed;
    return round;
}

// Rebuilds the scene first and the round model after it: the undo piece, the remaining filled
// cells, the tray, then the progress and the RoundState. The undo button and the check for the end
// of the round come last, as they depend on all of that.
void RoundKeeper::Resume(TheBlockManager& manager, const Round& round) {
    RoundScreen* screen = RoundScreen::Current();
    // A guide step keeps no board or pieces, so it starts with an ordinary deal of three.
    if (round.guideStep || !screen) {
        manager.CreateBlocks(3);
        return;
    }
    Modules::BlockGame::Scripts::BoardGrid covered{};
    TheBlock* undone = nullptr;
    if (round.undo) {
        if ((undone = MakePiece(manager, round.undo->piece))) {
            PutOnBoard(*undone, round.undo->piece, round.undo->x, round.undo->y);
            // Marks the cells the undo piece already fills, so the loop below does not put a
            // second piece on them. If the piece could not be made, covered stays empty and those
            // cells are filled one by one like the others.
            for (const SingleBlock* cell : undone->singleBlockScriptList) covered[cell->y][cell->x] = 1;
            // Where it would return to: its place, as the press that dropped it recorded it.
            undone->defaultPosition =
                round.undo->piece.place == SAVE_BOX && manager.saveBoxManager
                    ? manager.saveBoxManager->SaveBoxPosition()
                    : manager.gameObject().TransformPoint(
                          {TheBlockManager::PATH_X[round.undo->piece.place], TheBlockManager::TRAY_Y, 0.0f});
        }
    }
    // Every other filled cell stands as a one-cell piece: which piece it came from no longer matters.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (round.board[y][x] == 1 && !covered[y][x])
                if (TheBlock* cell = MakePiece(manager, {BlockShape::SHAPE_1_1, 0, 0, 0}, false))
                    PutOnBoard(*cell, {BlockShape::SHAPE_1_1, 0, 0, 0}, x, y);
    for (const Piece& kept : round.tray) {
        TheBlock* piece = MakePiece(manager, kept);
        if (!piece) continue;
        // Only tray and save box pieces join this list; the undo piece and the one-cell fillers
        // already lie on the board.
        manager.theBlocksScriptList.push_back(piece);
    }
    if (Main::GameProgress* progress = Main::GameProgress::instance)
        progress->Resume(round.roundDate, round.startTime, round.dayTotalAtStart, round.score);
    // The kept mode holds only while the player still owns a rotate prop: kept as on with a count
    // of 0, the round continues with it off.
    const bool rotateMode = round.rotateMode && Main::PropsManager::GetRotatePropsCount() > 0;
    manager.ContinueRound(ToRoundState(round, rotateMode));
    manager.hintsUsed = round.hints;
    manager.blockIsMoveFinish = true;
    manager.TheBlockScriptListResetRotation(Main::PropsManager::RotateModeOn(), true);
    // Offered only if the dropped piece was really rebuilt, since taking it back needs that
    // object.
    if (undone) {
        manager.SetLastDrop(undone);
        screen->ChangeRevokeButtonStatus(true);
    }
    Platform::Log::Write("Round: continued the kept round, score " + std::to_string(round.score));
    // As after a deal: the tray is painted, and a round killed in its last second ends again.
    manager.CheckGameIsOver();
}

void RoundKeeper::WriteInto(Platform::PreferenceStore& store) {
    // The capture asks whether the guide is over, and that answer may save the archive itself.
    static bool writing = false;
    // A save started from within Capture comes back here and leaves at once; the outer call then
    // writes the round.
    if (writing || !TheBlockManager::Instance) return;
    writing = true;
    const std::optional<Round> round = Capture(*TheBlockManager::Instance);
    writing = false;
    // There are three outcomes. A captured round replaces the record, and a booked one removes it.
    // When nothing was captured for another reason, such as no round screen or a guide step just
    // done, the record stays as it was.
    if (round)
        store.SetString(KEY, Encode(*round).dump());
    else if (TheBlockManager::Instance->roundBooked)
        store.RemoveKey(KEY);
}

void RoundKeeper::Keep() {
    Main::ArchiveManager::SaveArchive();
}

void RoundKeeper::Forget() {
    // Removes the key from the store but does not save. A save that runs while the manager still
    // holds a round Capture accepts would write the key again through WriteInto.
    if (Platform::PreferenceStore* store = Main::ArchiveManager::CurrentStore()) store->RemoveKey(KEY);
}

// A round that fits is returned with its key left in place, so it survives another kill before the
// next save. Without a store or a round screen nothing is read or set aside.
std::optional<Round> RoundKeeper::TakeKept() {
    Platform::PreferenceStore* store = Main::ArchiveManager::CurrentStore();
    RoundScreen* screen = RoundScreen::Current();
    if (!store || !screen) return std::nullopt;
    const std::string text = store->GetString(KEY, "");
    if (text.empty()) return std::nullopt;
    auto decoded = Decode(text);
    if (auto* why = std::get_if<std::string>(&decoded)) {
        SetAside(*store, text, *why);
        return std::nullopt;
    }
    Round& round = std::get<Round>(decoded);
    const bool guide = !screen->NewbGuideFinished();
    const char* mismatch = nullptr;
    // The record and the game must agree on whether the guide is running and, if so, on the step:
    // a record of step 1 does not fit a screen at step 2. The last test may read guideStep because
    // the one before it has ruled out an empty one.
    if (!guide && round.guideStep)
        mismatch = "it is a step of the guided first game, which is over";
    else if (guide && !round.guideStep)
        mismatch = "the guided first game runs again";
    else if (guide && *round.guideStep != screen->forceGuideStep())
        mismatch = "the guided first game is at another step";
    if (mismatch) {
        SetAside(*store, text, mismatch);
        return std::nullopt;
    }
    return round;
}
