// Request checking and the answers of the rules console. Every member is checked for presence,
// type and range before the game is touched, so a refused line changes nothing.
#include "app/sim/RulesConsole.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "board/BlockShape.h"
#include "solver/Planner.h"

namespace {

using namespace Modules::BlockGame::Scripts;
using Json = nlohmann::ordered_json;

/// A fault in the request; its text goes back to the caller as the error.
class RequestError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Anchors further out than this are refused: every cell of every piece is then off the board.
constexpr int ANCHOR_RANGE = 100;
// One request makes all its draws before it answers, so this bounds how long the caller waits.
constexpr std::int64_t MAX_DRAWS = 10'000'000;

// No request needs more than two levels; deeper input is refused before parsing, because the
// JSON library copies and frees nested values recursively and a deep enough line overflows the stack.
constexpr int MAX_DEPTH = 32;

/// The deepest nesting of arrays and objects in a line of JSON text, brackets inside strings
/// not counted. Malformed text still gets a number; the parser then finds the fault.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    // A quote after a backslash does not end the string: in "a\"[" the bracket is still text and
    // is not counted.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Raised before the comparison, so the opening bracket itself counts: {"a":[1]} gives
            // 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below zero and make later openers count for less; the
            // parser stops at the first such closer, so it never descends into what follows.
            --depth;
        }
    }
    return deepest;
}

/// An error answer. Bytes that are not UTF-8 are replaced, so writing the answer cannot fail.
std::string ErrorLine(const std::string& message) {
    return Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// A name in double quotes, escaped as JSON so control characters from the input stay visible.
std::string Quoted(std::string_view name) {
    return Json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes a pair of pointers so that it serves both the tips and the cover lists. Starting from
// Json::array() makes an empty range come out as [] and not null.
Json Positions(const Position* begin, const Position* end) {
    Json list = Json::array();
    for (const Position* p = begin; p != end; ++p) list.push_back(Json{{"x", p->x}, {"y", p->y}});
    return list;
}

Json IndexArray(const IndexList& list) {
    return Json(std::vector<int>(list.begin(), list.end()));
}

// Json is the ordered variant, so the members are written in the order given here.
Json Lists(const EliminateList& lists) {
    return Json{{"eliminateListY", IndexArray(lists.eliminateListY)},
                {"eliminateListX", IndexArray(lists.eliminateListX)},
                {"eliminateListSudoku", IndexArray(lists.eliminateListSudoku)}};
}

// Gives the same nine strings that Request::Board reads, so for cell values 0 to 9 a "set"
// answer's board can be sent back as "rows".
Json Rows(const BoardGrid& board) {
    Json rows = Json::array();
    for (const auto& row : board) {
        std::string text;
        for (int v : row) text += static_cast<char>('0' + v);
        rows.push_back(text);
    }
    return rows;
}

}  // namespace

/// One parsed line, with checked accessors for its members.
class RulesConsole::Request final {
public:
    // Takes ownership of the parsed value. References and views handed out by the accessors point
    // into it and last only as long as the Request.
    explicit Request(Json json) : _json(std::move(json)) {}

    // Tells an absent member from one that is null, a difference Hint relies on for "save_box".
    bool Has(std::string_view name) const { return _json.contains(name); }

    const Json& Member(std::string_view name) const {
        const auto it = _json.find(name);
        if (it == _json.end()) throw RequestError("missing member " + Quoted(name));
        return *it;
    }

    // min and max are both allowed. max must not be negative, because it is compared as an
    // unsigned number below.
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max) const {
        const Json& v = Member(name);
        const std::string range =
            " must be an integer in " + std::to_string(min) + ".." + std::to_string(max);
        // Looks at the type and not the value, so 5.0 and "5" are refused where 5 is accepted.
        if (!v.is_number_integer()) throw RequestError("member " + Quoted(name) + range);
        // Must come before the signed read: 18446744073709551615 would turn into -1 there and pass
        // as an anchor.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
            throw RequestError("member " + Quoted(name) + range);
        }
        const auto value = v.get<std::int64_t>();
        if (value < min || value > max) throw RequestError("member " + Quoted(name) + range);
        return value;
    }

    std::string_view Text(std::string_view name) const {
        const Json& v = Member(name);
        if (!v.is_string()) throw RequestError("member " + Quoted(name) + " must be a string");
        // get_ref reaches the stored string itself; a view of a copy would dangle once this
        // returns.
        return v.get_ref<const std::string&>();
    }

    // Accepts a shape either by name or by number and returns the number in both cases.
    int Shape() const {
        const Json& v = Member("shape");
        if (v.is_string()) {
            const int shape = BlockShape::FromName(v.get_ref<const std::string&>());
            if (shape < 0) throw RequestError("member \"shape\" names no shape: " + v.dump());
            return shape;
        }
        // Integer would refuse these too, but its message would not mention that a name is
        // allowed. A whole number out of range does get Integer's message.
        if (!v.is_number_integer()) {
            throw RequestError(
                "member \"shape\" must be a shape value 0..18 or a name such as \"SHAPE_5_3\"");
        }
        return static_cast<int>(Integer("shape", 0, BlockShape::SHAPE_COUNT - 1));
    }

    int Rotation() const {
        const Json& v = Member("rotation");
        const std::string fault = "member \"rotation\" must be 0, 90, 180 or 270";
        // Deals with large unsigned values before the signed read. Negative numbers pass here and
        // fail the comparison with the four allowed angles.
        if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > 270)) {
            throw RequestError(fault);
        }
        const auto degrees = v.get<std::int64_t>();
        if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) throw RequestError(fault);
        return static_cast<int>(degrees);
    }

    // Anchors outside the 9 by 9 board are let through on purpose of the range: whether a piece
    // fits there is for the game to answer.
    Position Anchor() const {
        return {static_cast<int>(Integer("x", -ANCHOR_RANGE, ANCHOR_RANGE)),
                static_cast<int>(Integer("y", -ANCHOR_RANGE, ANCHOR_RANGE))};
    }

    // Fills a local board and returns it only when all 81 cells are good, so a fault in the last
    // row leaves the game's own board alone.
    BoardGrid Board() const {
        const Json& rows = Member("rows");
        const std::string fault = "member \"rows\" must be 9 strings of 9 digits, y = 0 first";
        if (!rows.is_array() || rows.size() != 9) throw RequestError(fault);
        BoardGrid board{};
        for (int y = 0; y < 9; ++y) {
            if (!rows[y].is_string()) throw RequestError(fault);
            const std::string& row = rows[y].get_ref<const std::string&>();
            // Counts bytes, so a row holding a character of several bytes does not pass as nine
            // digits.
            if (row.size() != 9) throw RequestError(fault);
            for (int x = 0; x < 9; ++x) {
                if (row[x] < '0' || row[x] > '9') throw RequestError(fault);
                board[y][x] = row[x] - '0';
            }
        }
        return board;
    }

private:
    Json _json;
};

RulesConsole::RulesConsole(Platform::SeededRandom& rng) : _rng(rng), _game(std::make_unique<BlockGame>()) {}

RulesConsole::~RulesConsole() = default;

// Turns one line into one answer and reports faults as an "error" object instead of throwing them
// to the caller. An empty result means a blank line, which gets no answer.
std::string RulesConsole::Answer(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) return {};
    try {
        // Run already cuts lines at this limit; the check here covers a direct call. Size and
        // depth come before the parse because they decide whether the parser may see the text at
        // all.
        if (line.size() > MAX_LINE) throw RequestError("line longer than 1 MiB");
        if (NestingDepth(line) > MAX_DEPTH) throw RequestError("nested deeper than 32 levels");
        // With exceptions off, malformed text comes back as a discarded value, which the next line
        // turns into a plain request error.
        Json json = Json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded()) throw RequestError("not valid JSON");
        if (!json.is_object()) throw RequestError("not a JSON object");
        // The temporary Request lives until Dispatch has returned, so the command name viewed
        // inside it stays valid throughout.
        return Dispatch(Request(std::move(json)));
    } catch (const RequestError& e) {
        // This handler has to stand before the one for std::exception, which would also match and
        // label the caller's mistake an internal fault.
        return ErrorLine(e.what());
    } catch (const std::exception& e) {
        return ErrorLine(std::string("internal fault: ") + e.what());
    }
}

std::string RulesConsole::Dispatch(const Request& request) {
    const std::string_view cmd = request.Text("cmd");
    if (cmd == "new") {
        _game = std::make_unique<BlockGame>();
        // The fresh game has no move yet, so "score" is refused again until the next "set".
        _hasMove = false;
        return Json{{"ok", true}}.dump();
    }
    if (cmd == "board") {
        // Replaces the grid alone; unlike "new" it keeps the game object and the move flag. If
        // Board() throws, the assignment never happens.
        _game->board = request.Board();
        return Json{{"ok", true}}.dump();
    }
    if (cmd == "score") {
        // The flag stays up after scoring, so this only refuses a "score" sent before the first
        // "set" of a game.
        if (!_hasMove) throw RequestError("no move to score: send \"set\" first");
        const MoveScore s = _game->CreateAndSetScore();
        return Json{{"combo", s.combo}, {"score", s.score}, {"continuousCount", s.continuousCount}}.dump();
    }
    if (cmd == "draw") return Draw(request);
    if (cmd == "hint") return Hint(request);
    if (cmd == "fit_any" || cmd == "tips") return AskShape(cmd, request);
    if (cmd == "fit" || cmd == "cover" || cmd == "try" || cmd == "set") return AskPlacement(cmd, request);
    throw RequestError("unknown command " + Quoted(cmd));
}

// Counts how often the shapes come up in n draws. They come from the console's own generator, so
// they move it on for later requests; n = 0 answers with zeros.
std::string RulesConsole::Draw(const Request& request) {
    const std::string_view kind = request.Text("kind");
    if (kind != "uniform" && kind != "weighted") {
        throw RequestError("member \"kind\" must be \"uniform\" or \"weighted\"");
    }
    const std::int64_t n = request.Integer("n", 0, MAX_DRAWS);
    // Indexed by shape value, with a slot for shapes that never come up, so the array always has
    // the same length.
    std::vector<std::int64_t> counts(BlockShape::SHAPE_COUNT, 0);
    for (std::int64_t i = 0; i < n; ++i) {
        ++counts[kind == "uniform" ? BlockShape::CreateShape(_rng) : BlockShape::CreateShape2(_rng)];
    }
    return Json{{"counts", counts}}.dump();
}

// Asks the planner about the current board and reports its plan; the moves are not played, so the
// caller has to send them as "set" requests.
std::string RulesConsole::Hint(const Request& request) {
    const std::string trayFault = "member \"tray\" must be 1 to 3 pieces, each {\"shape\":S,\"rotation\":R}";
    const Json& tray = request.Member("tray");
    if (!tray.is_array() || tray.empty() || tray.size() > 3) throw RequestError(trayFault);
    // Wrapping the nested object in a Request lets pieces go through the same shape and rotation
    // checks as top-level members.
    auto piece = [&](const Json& value, const std::string& fault) {
        if (!value.is_object()) throw RequestError(fault);
        const Request member(value);
        return ShapeRotation{member.Shape(), member.Rotation()};
    };
    Solver::Situation situation;
    for (const Json& value : tray) situation.tray.push_back(piece(value, trayFault));
    if (request.Has("turns")) {
        const Json& turns = request.Member("turns");
        if (!turns.is_boolean()) throw RequestError("member \"turns\" must be true or false");
        situation.turnsAllowed = turns.get<bool>();
    }
    if (request.Has("save_box")) {
        const Json& box = request.Member("save_box");
        const std::string boxFault =
            "member \"save_box\" must be null, {} or the held piece {\"shape\":S,\"rotation\":R}";
        // The member's presence alone allows the box, even when it is null or {}, which both mean
        // an empty box. Leaving it out keeps the default.
        situation.saveBoxAllowed = true;
        if (!box.is_null() && !(box.is_object() && box.empty())) situation.saveBox = piece(box, boxFault);
    }
    situation.blocked = _game->board.Blocked();
    situation.filled = _game->board.Filled();
    // Built at the first hint, with the default weights and widths, and kept for later ones.
    if (!_planner) _planner = std::make_unique<Solver::Planner>();
    const Solver::Plan plan = _planner->Best(situation);
    Json moves = Json::array();
    for (const Solver::Move& move : plan.moves) {
        moves.push_back(Json{{"piece", move.piece},
                             {"shape", move.placed.shapeType},
                             {"rotation", move.placed.cubeRotation},
                             {"x", move.x},
                             {"y", move.y}});
    }
    Json answer{{"moves", std::move(moves)}};
    // Names a tray index and is written only when a piece of this tray goes into the box; negative
    // values of kept are left out.
    if (plan.complete && plan.kept >= 0) answer["keep"] = plan.kept;
    // An incomplete plan that still has moves is marked, since its list alone looks like a full
    // one. With no moves at all, the empty list has to speak for itself.
    if (!plan.complete && !plan.moves.empty()) answer["complete"] = false;
    return answer.dump();
}

std::string RulesConsole::AskShape(std::string_view cmd, const Request& request) {
    const int shape = request.Shape();
    const int rotation = request.Rotation();
    if (cmd == "fit_any") return Json{{"fit", _game->IsFitBoard(shape, rotation)}}.dump();
    const PositionList tips = _game->IsFitBoardLightTips(shape, rotation);
    return Json{{"positions", Positions(tips.begin(), tips.end())}}.dump();
}

// Four commands that take the same shape, rotation and anchor. Only "set" raises the move flag and
// adds the board to its answer.
std::string RulesConsole::AskPlacement(std::string_view cmd, const Request& request) {
    // Every member is read before the game is touched, so a refused line changes nothing.
    const int shape = request.Shape();
    const int rotation = request.Rotation();
    const Position at = request.Anchor();
    BlockGame& game = *_game;
    if (cmd == "fit") return Json{{"fit", game.IsFitBoardInPosition(at.x, at.y, shape, rotation)}}.dump();
    if (cmd == "cover") {
        // Called on the class and not on the game, so the covered cells follow from the piece and
        // anchor alone, whatever is on the board.
        const CoverList cover = BlockGame::CreateCoverPositions(at.x, at.y, shape, rotation);
        return Json{{"positions", Positions(cover.begin(), cover.end())}}.dump();
    }
    if (cmd == "try") return Lists(game.TrySetBoard(at.x, at.y, shape, rotation)).dump();
    Json answer = Lists(game.SetBoard(at.x, at.y, shape, rotation));
    // Raised only once SetBoard has returned, and the board is read after that, so the answer
    // shows it with the move made.
    _hasMove = true;
    answer["board"] = Rows(game.board);
    return answer.dump();
}

namespace {

/// Reads one line of at most `limit` characters; a longer line is skipped to its end and
/// reported as overlong. False at the end of input.
bool ReadLine(std::istream& in, std::string& line, std::size_t limit, bool& overlong) {
    line.clear();
    overlong = false;
    // Reading from the buffer itself lets the length be checked character by character;
    // std::getline would first store the whole line, however long.
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        // c is an int so that the end marker differs from all characters. A last line without a
        // newline is still delivered, and the next call then returns false.
        if (c == std::char_traits<char>::eof()) return !line.empty() || overlong;
        if (c == '\n') return true;
        // Past the limit, characters are read and dropped up to the newline, so the next call
        // starts on a fresh line. With a limit of 4, "abcdef" leaves "abcd" and sets overlong;
        // "abcd" alone does not.
        if (line.size() < limit) {
            line.push_back(static_cast<char>(c));
        } else {
            overlong = true;
        }
    }
}

}  // namespace

// Answers in the order of the requests until the input ends; a refused line does not stop the
// loop.
void RulesConsole::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool overlong = false;
    while (ReadLine(in, line, MAX_LINE, overlong)) {
        // A cut-off line is never handed to Answer, which would judge only its first part.
        const std::string answer = overlong ? ErrorLine("line longer than 1 MiB") : Answer(line);
        if (answer.empty()) continue;
        // Flushed per answer, because a caller that waits for the reply before sending its next
        // request would otherwise wait forever.
        out << answer << '\n' << std::flush;
    }
}
