// Keeps the running round over a kill of the app: the board, the tray with its pieces' shapes,
// turns and places, the save box, the score and streak, the undo offer, whether the revival was
// used and rotate mode, under the preference key "CubrikRound" beside the archive, written in the
// same atomic save. Written after every drop, undo, save-box move and revival and with every save
// of the archive; removed when the round is booked at its end or discarded. The next Play
// continues the round from it. A kept round that is damaged, of another version or that does not
// add up is set aside under a dated key and a new round starts.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/BoardGrid.h"
#include "round/RoundState.h"

namespace Platform {
class PreferenceStore;
}
class TheBlockManager;

class RoundKeeper final {
public:
    static constexpr const char* KEY = "CubrikRound";
    static constexpr int VERSION = 1;
    /// The place of a piece that waits in the save box rather than in a tray slot.
    static constexpr int SAVE_BOX = Modules::Round::Scripts::SAVE_BOX;

    struct Piece {
        int shape = 0;
        /// Degrees it was dealt with (0, 90, 180, 270) and the quarter turns the player added.
        int rotation = 0;
        int turns = 0;
        /// Tray slot 0, 1 or 2 (the manager's PATH_X), or SAVE_BOX.
        int place = 0;
    };
    /// The last drop, which cleared nothing and can still be taken back.
    struct Undo {
        Piece piece;  // place: where it goes back to
        int x = 0, y = 0;
    };
    struct Round {
        /// A step of the guided first game; nothing else is kept then, the step is laid out anew.
        std::optional<int> guideStep;
        Modules::BlockGame::Scripts::BoardGrid board{};
        /// Pieces to be played in the order of the tray list; the undo piece is not among them.
        std::vector<Piece> tray;
        std::optional<Undo> undo;
        std::int64_t score = 0;
        int streak = 0;
        bool revivalUsed = false;
        bool rotateMode = false;
        std::string roundDate;
        std::int64_t startTime = 0;
        std::int64_t dayTotalAtStart = 0;
        /// Hints shown in the round; written only when there were any, so a record without it reads as none.
        int hints = 0;
    };

    static nlohmann::ordered_json Encode(const Round& round);
    /// The round in text, or why it cannot be continued (damaged, another version, a board or
    /// tray that does not add up).
    static std::variant<Round, std::string> Decode(const std::string& text);

    /// The live round as it stands, or nothing when no round is to be kept (none running, its end
    /// booked, or its guide step done).
    static std::optional<Round> Capture(const TheBlockManager& manager);
    /// Builds a captured round into a fresh manager whose board is empty and empty of pieces,
    /// instead of its first deal.
    static void Resume(TheBlockManager& manager, const Round& round);

    /// What the archive's save runs: the live round, if one is kept, into its key; the key of a
    /// round booked at its end goes.
    static void WriteInto(Platform::PreferenceStore& store);
    /// Writes the live round and the archive now.
    static void Keep();
    /// The round is over or thrown away: its key goes with the next save.
    static void Forget();
    /// At the start of a round: the kept round to continue, if there is one that fits the game
    /// as it is now. One that does not is moved to "CubrikRoundUnreadable-<UTC time>" with a log
    /// line.
    static std::optional<Round> TakeKept();
};
