// cubrik-sim: the rules console. "bench" plays random games and prints how fast the rules run;
// "repl" answers JSON requests line by line. Draws come from one generator seeded once per
// run, from the system's entropy unless --seed is given.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/BenchGame.h"
#include "app/sim/RulesConsole.h"
#include "platform/Random.h"

namespace {

constexpr const char* USAGE =
    "usage: cubrik-sim bench [--games N] [--seed S]\n"
    "       cubrik-sim repl [--seed S]\n";

struct Options {
    std::int64_t games = 20000;
    // Empty means that the seed is drawn from the system, so 0 remains a usable seed.
    std::optional<std::uint64_t> seed;
};

// Accepts the text only if all of it is one number within min..max. from_chars skips no spaces and
// takes no plus sign, and "12x" is refused because parsing stops before the end.
template <class T>
std::optional<T> Number(std::string_view text, T min, T max) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

/// Parses the options after the command; prints the fault and answers nullopt on a bad one.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, bool allowGames) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        // An option without a value is refused here as well: for "bench --seed", i + 1 equals the
        // argument count. That makes the read of the next argument below valid. If an option is
        // repeated, the last value wins.
        if ((name != "--seed" && !(allowGames && name == "--games")) || i + 1 == args.size()) {
            std::fprintf(stderr, "cubrik-sim: unexpected argument '%.*s'\n%s", static_cast<int>(name.size()),
                         name.data(), USAGE);
            return std::nullopt;
        }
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
    // Kept in a variable because it is printed below: a run without --seed can be repeated by
    // passing that number back.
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
    // ParseOptions admits no count below 1 and each game played adds one to the total, so the
    // divisor is not zero.
    std::printf("mean_score: %.1f\n", static_cast<double>(totals.score) / static_cast<double>(totals.games));
    std::printf("placements_per_second: %.0f\n", static_cast<double>(totals.placements) / seconds);
    return 0;
}

int Repl(const Options& options) {
    // Declared before the console that draws from it, so it is destroyed after it.
    Platform::SeededRandom rng(options.seed.value_or(Platform::TrueRandomSeed()));
    RulesConsole console(rng);
    // Must come before the first use of the standard streams. Run flushes after each answer, so a
    // caller waiting on a pipe gets its line at once.
    std::ios::sync_with_stdio(false);
    console.Run(std::cin, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Views into argv, which lasts as long as the program, so nothing is copied.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Help that was asked for goes to stdout with status 0; a missing command is a usage
        // fault, so the same text goes to stderr with status 2.
        std::fputs(USAGE, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (args[0] == "bench" || args[0] == "repl") {
        // Only "bench" takes --games; "repl" reports it as an unexpected argument. ParseOptions
        // has already printed the fault when it answers nullopt.
        const std::optional<Options> options = ParseOptions(rest, args[0] == "bench");
        if (!options) return 2;
        return args[0] == "bench" ? Bench(*options) : Repl(*options);
    }
    std::fprintf(stderr, "cubrik-sim: unknown command '%.*s'\n%s", static_cast<int>(args[0].size()),
                 args[0].data(), USAGE);
    return 2;
}
