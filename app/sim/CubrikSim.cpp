// cubrik-sim: the rules console. "bench" plays random games and prints how fast the rules run;
// "bot" plays games with the planner and prints how long they last; "repl" answers JSON requests
// line by line. Draws come from one generator seeded once per run (one per game for the bot),
// from the system's entropy unless --seed is given.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/BenchGame.h"
#include "app/sim/BotGame.h"
#include "app/sim/RulesConsole.h"
#include "platform/Random.h"

namespace {

// Goes to stdout when help is asked for, and to stderr with an unexpected argument, an unknown
// command or no command at all.
constexpr const char* USAGE =
    "usage: cubrik-sim bench [--games N] [--seed S]\n"
    "       cubrik-sim bot [--games N] [--seed S] [--threads T] [--max-trays M] [--turns on|off]\n"
    "                      [--save-box on|off] [--moves FILE] [--weights NAME=X,...]\n"
    "       cubrik-sim repl [--seed S]\n";

// Shared by bench and repl. An empty seed means none was given, which is why it is not a plain
// number: 0 is a valid seed.
struct Options {
    std::int64_t games = 20000;
    std::optional<std::uint64_t> seed;
};

// Reads the whole text as one number within min..max. Empty text, trailing characters as in "12x",
// a leading plus and values too large for T all give nullopt; a minus sign is refused when T is
// unsigned.
template <class T>
std::optional<T> Number(std::string_view text, T min, T max) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer has to be compared as well.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

/// Parses the options after the command; prints the fault and answers nullopt on a bad one.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, bool allowGames) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        // A known option that comes last has no value to read and is refused here, before
        // args[++i] could run past the end.
        if ((name != "--seed" && !(allowGames && name == "--games")) || i + 1 == args.size()) {
            std::fprintf(stderr, "cubrik-sim: unexpected argument '%.*s'\n%s", static_cast<int>(name.size()),
                         name.data(), USAGE);
            return std::nullopt;
        }
        // Steps over the value, so the loop's own increment lands on the next name. A repeated
        // option overrides the earlier one.
        const std::string_view value = args[++i];
        if (name == "--seed") {
            options.seed = Number<std::uint64_t>(value, 0, UINT64_MAX);
            if (!options.seed) {
                std::fprintf(stderr, "cubrik-sim: --seed wants an unsigned 64-bit integer\n");
                return std::nullopt;
            }
        } else {
            const auto games = Number<std::int64_t>(value, 1, 1'000'000'000);
            if (!games) {
                std::fprintf(stderr, "cubrik-sim: --games wants an integer in 1..1000000000\n");
                return std::nullopt;
            }
            options.games = *games;
        }
    }
    return options;
}

int Bench(const Options& options) {
    // The seed is printed below, so a run started without --seed can be repeated.
    const std::uint64_t seed = options.seed.value_or(Platform::TrueRandomSeed());
    Platform::SeededRandom rng(seed);
    // Processor time, not wall time: on a busy machine the figure stays the rules' own speed.
    const std::clock_t start = std::clock();
    const BenchGame::Totals totals = BenchGame::Play(options.games, rng);
    const double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const double seconds = elapsed > 0 ? elapsed : 1e-9;
    std::printf("seed: %llu\n", static_cast<unsigned long long>(seed));
    std::printf("games: %lld\n", static_cast<long long>(totals.games));
    std::printf("placements: %lld\n", static_cast<long long>(totals.placements));
    std::printf("mean_score: %.1f\n", static_cast<double>(totals.score) / static_cast<double>(totals.games));
    std::printf("placements_per_second: %.0f\n", static_cast<double>(totals.placements) / seconds);
    return 0;
}

// Returns false so that a parser can report and give up in one return statement. The name is
// printed with an explicit length because a string_view need not end in a zero byte.
bool Unexpected(std::string_view name) {
    std::fprintf(stderr, "cubrik-sim: unexpected argument '%.*s'\n%s", static_cast<int>(name.size()),
                 name.data(), USAGE);
    return false;
}

bool Bad(const char* what) {
    std::fprintf(stderr, "cubrik-sim: %s\n", what);
    return false;
}

// The seed is held apart from the game options, where it is a plain number that cannot tell "not
// given" from a value; Bot settles it. An empty movesFile means no recording.
struct BotOptions {
    BotGame::Options game;
    std::optional<std::uint64_t> seed;
    std::string movesFile;
};

/// Tuning: "cells=1,holes=6,beam=48" sets the planner's weights and widths by name.
bool ParseWeights(std::string_view text, BotGame::Options& options) {
    // Takes one pair off the front per pass: "holes=6,beam=48" sets holes, leaves "beam=48", then
    // leaves nothing. Empty text changes nothing and a trailing comma is accepted, while an empty
    // pair before a comma fails for want of an equals sign.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view name = pair.substr(0, equals);
        char* end = nullptr;
        // strtod needs a terminated string; on the view itself it could read on into the text
        // after the pair.
        const std::string number(pair.substr(equals + 1));
        const double value = std::strtod(number.c_str(), &end);
        // Three separate faults: strtod accepts an empty string without complaint, stops quietly
        // at trailing characters as in "6x", and reads "inf" and "nan" as numbers.
        if (number.empty() || *end != '\0' || !std::isfinite(value)) return false;
        Solver::Weights& w = options.weights;
        // The two widths carry their range in the condition, so "beam=0" ends in the final else
        // just like an unknown name. Their fractions are cut off: 48.9 becomes 48. Pairs before a
        // bad one have already been written, so the options must not be used after a false.
        if (name == "cells")
            w.cells = value;
        else if (name == "transitions")
            w.transitions = value;
        else if (name == "holes")
            w.holes = value;
        else if (name == "dead")
            w.deadForms = value;
        else if (name == "lines")
            w.blockedLines = value;
        else if (name == "beam" && value >= 1 && value <= 4096)
            options.width.beam = static_cast<int>(value);
        else if (name == "fallback" && value >= 0 && value <= 65536)
            options.width.fallbackBeam = static_cast<int>(value);
        else
            return false;
    }
    return true;
}

/// The bot's options; prints the fault and answers false on a bad one.
bool ParseBotOptions(const std::vector<std::string_view>& args, BotOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        // All of the bot's options take a value, so a name in last place is refused whatever it
        // is.
        if (i + 1 == args.size()) return Unexpected(name);
        const std::string_view value = args[++i];
        if (name == "--seed") {
            options.seed = Number<std::uint64_t>(value, 0, UINT64_MAX);
            if (!options.seed) return Bad("--seed wants an unsigned 64-bit integer");
        } else if (name == "--games") {
            // Run allocates a Result per game up front, so this limit also bounds that vector.
            const auto games = Number<std::int64_t>(value, 1, 1'000'000);
            if (!games) return Bad("--games wants an integer in 1..1000000");
            options.game.games = *games;
        } else if (name == "--threads") {
            const auto threads = Number<int>(value, 1, 256);
            if (!threads) return Bad("--threads wants an integer in 1..256");
            options.game.threads = *threads;
        } else if (name == "--max-trays") {
            // Starts at 1, so "no cap", stored as 0, is only had by leaving the option out.
            const auto trays = Number<std::int64_t>(value, 1, 1'000'000'000'000);
            if (!trays) return Bad("--max-trays wants an integer in 1..1000000000000");
            options.game.maxTrays = *trays;
        } else if (name == "--turns" || name == "--save-box") {
            // With other words refused here, comparing with "on" is enough to tell the two apart
            // in the assignment below.
            if (value != "on" && value != "off")
                return Bad(name == "--turns" ? "--turns wants on or off" : "--save-box wants on or off");
            (name == "--turns" ? options.game.turns : options.game.saveBox) = value == "on";
        } else if (name == "--weights") {
            // Writes straight into the options, so several --weights add up and the last value for
            // a name wins.
            if (!ParseWeights(value, options.game))
                return Bad("--weights wants name=number pairs split by commas");
        } else if (name == "--moves") {
            if (value.empty()) return Bad("--moves wants a file name");
            options.movesFile = std::string(value);
        } else {
            return Unexpected(name);
        }
    }
    return true;
}

// Returns 1 when the moves file cannot be opened or closed properly; main uses 2 for a bad command
// line.
int Bot(BotOptions& options) {
    options.game.seed = options.seed.value_or(Platform::TrueRandomSeed());
    std::FILE* moves = nullptr;
    if (!options.movesFile.empty()) {
        // Opened before the run, so a path that cannot be written is found before hours of play.
        // An existing file is emptied.
        moves = std::fopen(options.movesFile.c_str(), "w");
        if (moves == nullptr) {
            std::fprintf(stderr, "cubrik-sim: cannot write %s\n", options.movesFile.c_str());
            return 1;
        }
        options.game.recordMoves = true;
    }
    // Run calls this under its lock and in game order, so the file needs no lock of its own.
    // Without a file the texts are empty and dropped.
    const BotGame::Summary summary = BotGame::Run(options.game, [moves](const std::string& lines) {
        if (moves != nullptr) std::fwrite(lines.data(), 1, lines.size(), moves);
    });
    // Output is buffered, so a full disk may not show until the close; in that case no summary is
    // printed.
    if (moves != nullptr && std::fclose(moves) != 0) {
        std::fprintf(stderr, "cubrik-sim: writing %s failed\n", options.movesFile.c_str());
        return 1;
    }
    std::printf("seed: %llu\n", static_cast<unsigned long long>(options.game.seed));
    std::printf("games: %lld\n", static_cast<long long>(summary.games));
    std::printf("game_overs: %lld\n", static_cast<long long>(summary.gameOvers));
    std::printf("mean_trays: %.1f\n", summary.meanTrays);
    std::printf("ci95_trays: %.1f %.1f\n", summary.ciLow, summary.ciHigh);
    // Counts the trays of games stopped by the cap as well: 900 trays in all with 3 game overs
    // gives 300.0. A printed 0.0 means that no game ended by itself.
    std::printf("trays_per_game_over: %.1f\n",
                summary.gameOvers > 0
                    ? static_cast<double>(summary.totalTrays) / static_cast<double>(summary.gameOvers)
                    : 0.0);
    std::printf("mean_score: %.1f\n", summary.meanScore);
    std::printf("decision_ms_p50: %.3f\n", summary.decisionMsP50);
    std::printf("decision_ms_p99: %.3f\n", summary.decisionMsP99);
    return 0;
}

int Repl(const Options& options) {
    // The seed is not printed here, since stdout carries only the answers. The generator is
    // declared before the console that is given it, and so outlives it.
    Platform::SeededRandom rng(options.seed.value_or(Platform::TrueRandomSeed()));
    RulesConsole console(rng);
    // Has to come before the first input or output on the standard streams. From then on printf
    // and std::cout no longer share a buffer, so mixing them could reorder the output.
    std::ios::sync_with_stdio(false);
    console.Run(std::cin, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lasts as long as the program, so they can be passed on
    // without copying.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // No arguments counts as a mistake and exits with 2, while asking for help succeeds with 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(USAGE, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (args[0] == "bot") {
        BotOptions options;
        if (!ParseBotOptions(rest, options)) return 2;
        return Bot(options);
    }
    if (args[0] == "bench" || args[0] == "repl") {
        // The flag is false for repl, so --games is refused there as unexpected.
        const std::optional<Options> options = ParseOptions(rest, args[0] == "bench");
        if (!options) return 2;
        return args[0] == "bench" ? Bench(*options) : Repl(*options);
    }
    std::fprintf(stderr, "cubrik-sim: unknown command '%.*s'\n%s", static_cast<int>(args[0].size()),
                 args[0].data(), USAGE);
    return 2;
}
