// The rules console: one JSON object per input line, one JSON line back, over one game of the
// board rules. Any fault in a line (not JSON, unknown command, missing or out-of-range member)
// is answered with {"error": "..."} and the console carries on. The protocol is described in
// docs/rules-console.md.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "board/BlockGame.h"
#include "platform/Random.h"

namespace Solver {
class Planner;
}

class RulesConsole final {
public:
    /// Lines longer than this are refused unread rather than parsed.
    static constexpr std::size_t MAX_LINE = 1 << 20;

    /// `rng` serves the "draw" command; it must outlive the console.
    explicit RulesConsole(Platform::SeededRandom& rng);
    ~RulesConsole();

    /// The answer to one line, without a line break; empty for a blank line.
    std::string Answer(std::string_view line);

    /// Answers every line of `in` on `out` until end of input.
    void Run(std::istream& in, std::ostream& out);

private:
    class Request;

    std::string Dispatch(const Request& request);
    std::string Draw(const Request& request);
    /// The planner's moves for a tray on the current board.
    std::string Hint(const Request& request);
    /// fit_any and tips: questions about a shape anywhere on the board.
    std::string AskShape(std::string_view cmd, const Request& request);
    /// fit, cover, try and set: questions about one anchor.
    std::string AskPlacement(std::string_view cmd, const Request& request);

    Platform::SeededRandom& _rng;
    std::unique_ptr<Modules::BlockGame::Scripts::BlockGame> _game;
    bool _hasMove = false;
    /// Made on the first hint; it keeps its search space between hints.
    std::unique_ptr<Solver::Planner> _planner;
};
