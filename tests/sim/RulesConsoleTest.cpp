// The rules console's answers, its error replies, and that no input stops it: each test runs
// cubrik-sim on a file of request lines and reads back one answer line per request.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Holds what one run of the program leaves behind. Sim fills it in and deletes the files it came
// from, so tests work on this copy alone.
struct SimRun {
    // The raw value of std::system, not a plain exit code. 0 means that the shell ran the command
    // and it exited with 0; tests compare it only with 0.
    int status = -1;
    // The output split at line feeds, without them. A last line counts whether or not it ends in a
    // line feed, and empty output gives no lines.
    std::vector<std::string> lines;
    std::string output;
};

/// Runs cubrik-sim with `args`, feeding `input` on stdin.
SimRun Sim(const std::string& args, const std::string& input) {
    // Together with the process id, the counter gives each call its own directory, so neither two
    // runs in one test nor test processes running side by side share files.
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("cubrik-sim-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    const fs::path in = dir / "in", out = dir / "out";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it. Binary mode keeps the garbage bytes of some tests as they
    // are.
    std::ofstream(in, std::ios::binary) << input;
    // The paths are quoted for the shell, but args is pasted in bare, so that it can carry several
    // options and even a redirection such as 2>/dev/null. A caller that puts a path into args has
    // to quote it itself.
    const std::string command =
        std::string("'") + CUBRIK_SIM + "' " + args + " < '" + in.string() + "' > '" + out.string() + "'";
    SimRun run;
    // Blocks until the program has ended, so the output file is complete when it is read below.
    run.status = std::system(command.c_str());
    std::ifstream answers(out, std::ios::binary);
    std::stringstream text;
    text << answers.rdbuf();
    run.output = text.str();
    std::istringstream split(run.output);
    for (std::string line; std::getline(split, line);) run.lines.push_back(line);
    fs::remove_all(dir);
    return run;
}

// Feeds all requests to one console process, so the game state left by one request is what the
// next one meets. The seed is fixed to keep draws repeatable. The status check is an EXPECT
// because a function returning a value cannot use ASSERT; callers check the number of answers
// themselves before they index into them.
std::vector<std::string> Answers(const std::vector<std::string>& requests) {
    std::string input;
    for (const std::string& r : requests) input += r + "\n";
    const SimRun run = Sim("repl --seed 1", input);
    EXPECT_EQ(run.status, 0);
    return run.lines;
}

// One step of a session: the text sent and the exact answer text. The request may hold a blank
// line in front of the real one, since blank lines add no answer.
struct Exchange {
    std::string request;
    std::string answer;
};

// Sends the whole session first and compares afterwards, as plain text, so the order of members
// and the spacing of an answer count too. The size check comes first because one surplus or lost
// answer would shift all later pairs and could lead to reading past the end.
void Converse(const std::vector<Exchange>& session) {
    std::vector<std::string> requests;
    for (const Exchange& e : session) requests.push_back(e.request);
    const std::vector<std::string> answers = Answers(requests);
    ASSERT_EQ(answers.size(), session.size());
    for (std::size_t i = 0; i < session.size(); ++i)
        EXPECT_EQ(answers[i], session[i].answer) << session[i].request;
}

// Full except for the 3x3 block at x 3..5, y 3..5. The nine-cell square has exactly one place
// here: anchored at (3, 3) with rotation 0, or at (5, 3) with rotation 90, since the anchor corner
// turns with the piece.
const std::string CENTRE_HOLE =
    R"({"cmd":"board","rows":["111111111","111111111","111111111","111000111","111000111","111000111","111111111","111111111","111111111"]})";
// Row 4, column 4 and the middle block each lack just the cell (4, 4). One single cell there
// completes three lines at once, and as all 20 filled cells lie on those lines, the board ends up
// empty.
const std::string ROW_AND_COLUMN =
    R"({"cmd":"board","rows":["000010000","000010000","000010000","000111000","111101111","000111000","000010000","000010000","000010000"]})";
// A bare member without braces, to be joined into the answer of a "set" that leaves nothing on the
// board.
const std::string EMPTY_ROWS =
    R"("board":["000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000"])";

// Plays one continuous session, so the steps cannot be reordered: "score" speaks of the latest
// "set", and continuousCount goes 1, 2, 0 as two clearing moves are followed by one that clears
// nothing. "new" forgets the last move, which brings the "no move to score" error back.
TEST(RulesConsole, AnswersAGame) {
    // "try" also lists lines that were full already: a cell at (4, 4) completes nothing in the
    // holed board, yet rows 0-2 and 6-8 are named. "cover" is pure geometry and answers for cells
    // far off the board. The pair set at (0, 0) with rotation 180 has its second cell above the
    // board, so one cell shows in the rows while the score counts both, 2 x 10 = 20.
    Converse({
        {R"({"cmd":"new"})", R"({"ok":true})"},
        {R"({"cmd":"fit_any","shape":"SHAPE_9_1","rotation":0})", R"({"fit":true})"},
        {R"({"cmd":"score"})", R"({"error":"no move to score: send \"set\" first"})"},
        {CENTRE_HOLE, R"({"ok":true})"},
        {R"({"cmd":"tips","shape":"SHAPE_9_1","rotation":0})", R"({"positions":[{"x":3,"y":3}]})"},
        {R"({"cmd":"tips","shape":13,"rotation":90})", R"({"positions":[]})"},
        {R"({"cmd":"fit","shape":18,"rotation":90,"x":5,"y":3})", R"({"fit":true})"},
        {R"({"cmd":"fit","shape":18,"rotation":0,"x":4,"y":3})", R"({"fit":false})"},
        {R"({"cmd":"fit_any","shape":"SHAPE_5_1","rotation":270})", R"({"fit":false})"},
        {R"({"cmd":"cover","shape":"SHAPE_5_3","rotation":180,"x":4,"y":4})",
         R"({"positions":[{"x":4,"y":4},{"x":5,"y":3},{"x":4,"y":3},{"x":3,"y":3},{"x":4,"y":2}]})"},
        {R"({"cmd":"cover","shape":2,"rotation":270,"x":-100,"y":100})",
         R"({"positions":[{"x":-100,"y":100},{"x":-99,"y":99}]})"},
        {R"({"cmd":"try","shape":0,"rotation":0,"x":4,"y":4})",
         R"({"eliminateListY":[0,1,2,6,7,8],"eliminateListX":[0,1,2,6,7,8],"eliminateListSudoku":[0,1,2,3,5,6,7,8]})"},
        {R"({"cmd":"set","shape":18,"rotation":0,"x":3,"y":3})",
         R"({"eliminateListY":[0,1,2,3,4,5,6,7,8],)"
         R"("eliminateListX":[0,1,2,3,4,5,6,7,8],)"
         R"("eliminateListSudoku":[0,1,2,3,4,5,6,7,8],)" +
             EMPTY_ROWS + "}"},
        // 27 lines at once earn no clear bonus: only 10 points per cell.
        {R"({"cmd":"score"})", R"({"combo":27,"score":90,"continuousCount":1})"},
        // The grid is replaced but the streak stays.
        {ROW_AND_COLUMN, R"({"ok":true})"},
        {R"({"cmd":"set","shape":"SHAPE_1_1","rotation":0,"x":4,"y":4})",
         R"({"eliminateListY":[4],"eliminateListX":[4],"eliminateListSudoku":[4],)" + EMPTY_ROWS + "}"},
        {R"({"cmd":"score"})", R"({"combo":3,"score":566,"continuousCount":2})"},
        {R"({"cmd":"set","shape":"SHAPE_2_1","rotation":180,"x":0,"y":0})",
         R"({"eliminateListY":[],"eliminateListX":[],"eliminateListSudoku":[],"board":["100000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000"]})"},
        {R"({"cmd":"score"})", R"({"combo":0,"score":20,"continuousCount":0})"},
        {R"({"cmd":"new"})", R"({"ok":true})"},
        {R"({"cmd":"score"})", R"({"error":"no move to score: send \"set\" first"})"},
        {R"({"cmd":"draw","kind":"uniform","n":0})", R"({"counts":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})"},
        // Blank lines get no answer, so the next answer is the next request's.
        {"  \r\n" + std::string(R"({"cmd":"new"})"), R"({"ok":true})"},
    });
}

// Sends all faulty lines to one process, so each answer also shows that the faults before it did
// not stop the console or put answers out of step.
TEST(RulesConsole, RefusesFaultyLinesAndCarriesOn) {
    // Meant for values that are neither an integer nor a string, such as 1.5 or null. An integer
    // outside 0..18 and an unknown name have messages of their own.
    const std::string shapeFault =
        R"(member \"shape\" must be a shape value 0..18 or a name such as \"SHAPE_5_3\")";
    // The type counts as well as the value: "90" and 90.0 are refused. 18446744073709551615 is the
    // largest unsigned 64-bit number, which would turn into -1 if it were narrowed carelessly.
    const std::string rotationFault = R"(member \"rotation\" must be 0, 90, 180 or 270)";
    // One message serves a wrong type, a wrong number of rows, a row of the wrong length and a
    // character that is no digit.
    const std::string rowsFault = R"(member \"rows\" must be 9 strings of 9 digits, y = 0 first)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not valid JSON"},
        {R"({"cmd":"new")", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"{}", R"(missing member \"cmd\")"},
        {R"({"cmd":5})", R"(member \"cmd\" must be a string)"},
        {R"({"cmd":"jump"})", R"(unknown command \"jump\")"},
        {R"({"cmd":"a\u0000b"})", R"(unknown command \"a\\u0000b\")"},
        {R"({"cmd":"fit","rotation":0,"x":0,"y":0})", R"(missing member \"shape\")"},
        {R"({"cmd":"fit","shape":19,"rotation":0,"x":0,"y":0})",
         R"(member \"shape\" must be an integer in 0..18)"},
        {R"({"cmd":"fit","shape":-1,"rotation":0,"x":0,"y":0})",
         R"(member \"shape\" must be an integer in 0..18)"},
        {R"({"cmd":"fit","shape":1.5,"rotation":0,"x":0,"y":0})", shapeFault},
        {R"({"cmd":"fit","shape":null,"rotation":0,"x":0,"y":0})", shapeFault},
        {R"({"cmd":"fit","shape":"SHAPE_6_1","rotation":0,"x":0,"y":0})",
         R"(member \"shape\" names no shape: \"SHAPE_6_1\")"},
        {R"({"cmd":"fit","shape":0,"rotation":45,"x":0,"y":0})", rotationFault},
        {R"({"cmd":"fit","shape":0,"rotation":-90,"x":0,"y":0})", rotationFault},
        {R"({"cmd":"fit","shape":0,"rotation":"90","x":0,"y":0})", rotationFault},
        {R"({"cmd":"fit","shape":0,"rotation":90.0,"x":0,"y":0})", rotationFault},
        {R"({"cmd":"fit","shape":0,"rotation":18446744073709551615,"x":0,"y":0})", rotationFault},
        {R"({"cmd":"fit","shape":0,"rotation":0,"y":0})", R"(missing member \"x\")"},
        {R"({"cmd":"cover","shape":0,"rotation":0,"x":101,"y":0})",
         R"(member \"x\" must be an integer in -100..100)"},
        {R"({"cmd":"set","shape":0,"rotation":0,"x":0,"y":-9223372036854775808})",
         R"(member \"y\" must be an integer in -100..100)"},
        {R"({"cmd":"try","shape":0,"rotation":0,"x":true,"y":0})",
         R"(member \"x\" must be an integer in -100..100)"},
        {R"({"cmd":"board"})", R"(missing member \"rows\")"},
        {R"({"cmd":"board","rows":"000000000"})", rowsFault},
        {R"({"cmd":"board","rows":["000000000"]})", rowsFault},
        {R"({"cmd":"board","rows":["00000000a","000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000"]})",
         rowsFault},
        {R"({"cmd":"board","rows":["0000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000"]})",
         rowsFault},
        {R"({"cmd":"board","rows":[0,1,2,3,4,5,6,7,8]})", rowsFault},
        {R"({"cmd":"draw","n":5})", R"(missing member \"kind\")"},
        {R"({"cmd":"draw","kind":"lucky","n":5})", R"(member \"kind\" must be \"uniform\" or \"weighted\")"},
        {R"({"cmd":"draw","kind":"uniform","n":-1})", R"(member \"n\" must be an integer in 0..10000000)"},
        {R"({"cmd":"draw","kind":"uniform","n":10000001})",
         R"(member \"n\" must be an integer in 0..10000000)"},
    };
    std::vector<std::string> requests;
    for (const auto& c : cases) requests.push_back(c.first);
    // A refused "set" must leave the game as it was: the board is still empty afterwards.
    requests.push_back(R"({"cmd":"try","shape":0,"rotation":0,"x":0,"y":0})");
    const std::vector<std::string> answers = Answers(requests);
    ASSERT_EQ(answers.size(), requests.size());
    // Runs over the cases, not the answers, because the last answer belongs to the extra "try" and
    // is no error.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i], R"({"error":")" + cases[i].second + R"("})") << cases[i].first;
    }
    EXPECT_EQ(answers.back(), R"({"eliminateListY":[],"eliminateListX":[],"eliminateListSudoku":[]})");
}

// Checks the shares of the shapes and that no draw is lost. In the uniform kind 18000 draws over
// shapes 0..17 give 1000 each. In the weighted kind shapes 0..12 weigh 5 to the 3 of shapes
// 13..17, so 16000 draws give 13 x 1000 + 5 x 600.
TEST(RulesConsole, DrawCountsFollowTheDraws) {
    const std::vector<std::string> answers = Answers(
        {R"({"cmd":"draw","kind":"uniform","n":18000})", R"({"cmd":"draw","kind":"weighted","n":16000})"});
    ASSERT_EQ(answers.size(), 2u);
    const Json uniform = Json::parse(answers[0])["counts"], weighted = Json::parse(answers[1])["counts"];
    ASSERT_EQ(uniform.size(), 19u);
    ASSERT_EQ(weighted.size(), 19u);
    int uniformSum = 0, weightedSum = 0;
    for (int s = 0; s < 19; ++s) {
        uniformSum += uniform[s].get<int>();
        weightedSum += weighted[s].get<int>();
        // Shape 18 is in the sums but has no band to meet; the exact zeros after the loop cover
        // it, as neither kind deals it.
        if (s == 18) continue;
        // The bands are about five standard deviations wide: near 31 for an expected 1000 and near
        // 24 for 600. A change in the order of draws should stay inside them, while a changed
        // weight should not.
        EXPECT_NEAR(uniform[s].get<int>(), 1000, 160) << s;
        EXPECT_NEAR(weighted[s].get<int>(), s < 13 ? 1000 : 600, s < 13 ? 160 : 125) << s;
    }
    EXPECT_EQ(uniform[18], 0);
    EXPECT_EQ(weighted[18], 0);
    EXPECT_EQ(uniformSum, 18000);
    EXPECT_EQ(weightedSum, 16000);
}

TEST(RulesConsole, SurvivesGarbage) {
    // Seeded garbage: random bytes, cut-off requests and requests with members of every type.
    Platform::SeededRandom rng(97);
    // Well-formed requests that the loop below cuts short or alters.
    const std::vector<std::string> seeds = {
        R"({"cmd":"set","shape":"SHAPE_5_3","rotation":90,"x":4,"y":4})",
        R"({"cmd":"board","rows":["111111111","000000000","000000000","000000000","000000000","000000000","000000000","000000000","000000000"]})",
        R"({"cmd":"draw","kind":"weighted","n":3})", R"({"cmd":"tips","shape":7,"rotation":180})",
        R"({"cmd":"score"})"};
    // JSON texts to paste over a member's value. 18446744073709551616 is 2 to the power of 64, one
    // more than an unsigned 64-bit integer holds.
    const std::vector<std::string> values = {
        "null", "true",        "-1", "1e308", "\"\"", "[]", "{}", "[[[[[[[[]]]]]]]]", "18446744073709551616",
        "-0",   "\"\\u0000\"", "9"};
    std::string input;
    // Counts the garbage lines, so it is also the index of the first answer to the three special
    // lines added after the loop.
    int requests = 0;
    for (int i = 0; i < 600; ++i) {
        std::string line;
        // Indexing with Range(0, size) relies on the upper bound being excluded, here and in the
        // draws below.
        const std::string& seed = seeds[rng.Range(0, static_cast<int>(seeds.size()))];
        switch (rng.Range(0, 3)) {
            case 0:
                // Up to 79 bytes of any value, including NUL and sequences that are not valid
                // UTF-8.
                for (int n = rng.Range(1, 80); n > 0; --n) line += static_cast<char>(rng.Range(0, 256));
                break;
            case 1:
                // Keeps at least one character and drops at least the closing brace.
                line = seed.substr(0, rng.Range(1, static_cast<int>(seed.size())));
                break;
            default: {
                line = seed;
                // The search starts at a random offset, so different members get hit. If no colon
                // follows, the seed stays as it is.
                const std::size_t colon = line.find(':', rng.Range(0, static_cast<int>(line.size())));
                if (colon != std::string::npos) {
                    // Each seed ends in a brace, so an end is found for any colon. For the board
                    // rows it is the comma after the first row, which leaves the rest of the array
                    // dangling behind the new value.
                    const std::size_t end = line.find_first_of(",}", colon);
                    line.replace(colon + 1, end - colon - 1,
                                 values[rng.Range(0, static_cast<int>(values.size()))]);
                }
            }
        }
        // A line feed among the random bytes would split one request in two and upset the count of
        // one answer per request.
        for (char& c : line) {
            if (c == '\n') c = '?';
        }
        // Blank lines are skipped without an answer; keep every line answerable.
        line.insert(line.begin(), 'x' + rng.Range(0, 2) * ('{' - 'x'));
        input += line + "\n";
        ++requests;
    }
    // Deep nesting inside an otherwise valid request, and a line past the length limit.
    input += R"({"cmd":"draw","kind":)" + std::string(200000, '[') + std::string(200000, ']') + R"(,"n":1})" +
             "\n";
    // 2 << 20 is 2 MiB, twice the limit. The nested line before it has about 400,000 characters
    // and stays below 1 MiB, so it gets as far as the nesting check.
    input += std::string(2 << 20, '{') + "\n";
    input += "{\"cmd\":\"new\"}";  // no final line break
    const SimRun run = Sim("repl --seed 5", input);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(static_cast<int>(run.lines.size()), requests + 3);
    for (const std::string& line : run.lines) {
        // With exceptions turned off, bad JSON yields a discarded value that is no object, so the
        // assertion below can print the offending line.
        const Json answer = Json::parse(line, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << line;
    }
    EXPECT_EQ(run.lines[requests], R"({"error":"nested deeper than 32 levels"})");
    // This line is nested too deeply as well, so the expected message shows that length is judged
    // first. The proper answer to the "new" behind it shows that the rest of the long line is not
    // taken for further requests.
    EXPECT_EQ(run.lines[requests + 1], R"({"error":"line longer than 1 MiB"})");
    EXPECT_EQ(run.lines.back(), R"({"ok":true})");
}

/// The answers to `requests`, each parsed.
std::vector<Json> JsonAnswers(const std::vector<std::string>& requests) {
    std::vector<Json> parsed;
    // Comparing parsed values makes the order of members irrelevant, unlike in Converse. Text that
    // is not JSON throws and fails the test.
    for (const std::string& line : Answers(requests)) parsed.push_back(Json::parse(line));
    return parsed;
}

// "moves" is in the order of play, and "piece" is the index in the tray. A hint changes nothing on
// the board, so the four hints after the first board all see the same hole; answers 0 and 5 merely
// confirm the boards.
TEST(RulesConsole, HintPlansTheTrayInPlayOrder) {
    // The gap is two cells side by side, (3, 4) and (4, 4). Shape 1 with rotation 0 stands upright
    // and cannot enter it.
    const std::string slot =
        R"({"cmd":"board","rows":["111111111","111111111","111111111","111111111","111001111","111111111","111111111","111111111","111111111"]})";
    const std::vector<Json> answers = JsonAnswers({
        CENTRE_HOLE,
        // The square first: it fills the board, which clears whole, then the single cell.
        R"({"cmd":"hint","tray":[{"shape":0,"rotation":0},{"shape":"SHAPE_9_1","rotation":0}]})",
        R"({"cmd":"hint","tray":[{"shape":13,"rotation":90}]})",
        // The box takes the five that fits nowhere.
        R"({"cmd":"hint","tray":[{"shape":13,"rotation":90},{"shape":18,"rotation":0}],"save_box":{}})",
        // Held pieces come out of the box: the square held, the five kept in its place.
        R"({"cmd":"hint","tray":[{"shape":13,"rotation":90}],"save_box":{"shape":18,"rotation":0}})",
        slot,
        R"({"cmd":"hint","tray":[{"shape":1,"rotation":0}]})",
        R"({"cmd":"hint","tray":[{"shape":1,"rotation":0}],"turns":true})",
        R"({"cmd":"hint","tray":[{"shape":1,"rotation":0}],"turns":false})",
    });
    ASSERT_EQ(answers.size(), 9u);
    const Json& two = answers[1]["moves"];
    ASSERT_EQ(two.size(), 2u) << answers[1];
    EXPECT_EQ(two[0], Json::parse(R"({"piece":1,"shape":18,"rotation":0,"x":3,"y":3})"));
    // The first move empties the board, so the single cell could go anywhere; its position is left
    // open.
    EXPECT_EQ(two[1]["piece"], 0);
    EXPECT_EQ(answers[1].size(), 1u) << "a whole plan that keeps nothing is only its moves: " << answers[1];
    EXPECT_EQ(answers[2], Json::parse(R"({"moves":[]})"));
    EXPECT_EQ(answers[3],
              Json::parse(R"({"moves":[{"piece":1,"shape":18,"rotation":0,"x":3,"y":3}],"keep":0})"));
    // A tray has at most three pieces, indices 0 to 2, so 3 is free to stand for the piece from
    // the box. "keep" names the tray piece that goes into the box instead.
    EXPECT_EQ(answers[4],
              Json::parse(R"({"moves":[{"piece":3,"shape":18,"rotation":0,"x":3,"y":3}],"keep":0})"));
    EXPECT_EQ(answers[6], Json::parse(R"({"moves":[]})"));
    const Json& turned = answers[7]["moves"];
    ASSERT_EQ(turned.size(), 1u) << answers[7];
    // Both turns lay the pair flat over the gap from opposite ends, so either is a right answer.
    // The hints before and after this one show that turning is off unless asked for.
    EXPECT_TRUE(turned[0]["rotation"] == 90 || turned[0]["rotation"] == 270) << answers[7];
    EXPECT_EQ(answers[8], Json::parse(R"({"moves":[]})"));
}

// Faults in the tray as a whole share one message, while a fault inside a piece is reported with
// the same words as for the other commands.
TEST(RulesConsole, HintRefusesFaultyTrays) {
    const std::string trayFault =
        R"(member \"tray\" must be 1 to 3 pieces, each {\"shape\":S,\"rotation\":R})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"cmd":"hint"})", R"(missing member \"tray\")"},
        {R"({"cmd":"hint","tray":{"shape":0,"rotation":0}})", trayFault},
        {R"({"cmd":"hint","tray":[]})", trayFault},
        {R"({"cmd":"hint","tray":[{"shape":0,"rotation":0},{"shape":0,"rotation":0},{"shape":0,"rotation":0},{"shape":0,"rotation":0}]})",
         trayFault},
        {R"({"cmd":"hint","tray":[7]})", trayFault},
        {R"({"cmd":"hint","tray":[{"rotation":0}]})", R"(missing member \"shape\")"},
        {R"({"cmd":"hint","tray":[{"shape":19,"rotation":0}]})",
         R"(member \"shape\" must be an integer in 0..18)"},
        {R"({"cmd":"hint","tray":[{"shape":"SHAPE_6_1","rotation":0}]})",
         R"(member \"shape\" names no shape: \"SHAPE_6_1\")"},
        {R"({"cmd":"hint","tray":[{"shape":0,"rotation":45}]})",
         R"(member \"rotation\" must be 0, 90, 180 or 270)"},
        {R"({"cmd":"hint","tray":[{"shape":0,"rotation":0}],"turns":1})",
         R"(member \"turns\" must be true or false)"},
        {R"({"cmd":"hint","tray":[{"shape":0,"rotation":0}],"save_box":[0]})",
         R"(member \"save_box\" must be null, {} or the held piece {\"shape\":S,\"rotation\":R})"},
        {R"({"cmd":"hint","tray":[{"shape":0,"rotation":0}],"save_box":{"shape":0}})",
         R"(missing member \"rotation\")"},
    };
    std::vector<std::string> requests;
    for (const auto& c : cases) requests.push_back(c.first);
    const std::vector<std::string> answers = Answers(requests);
    ASSERT_EQ(answers.size(), requests.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i], R"({"error":")" + cases[i].second + R"("})") << cases[i].first;
    }
}

/// The lines of a bot run without the decision times, which differ from run to run.
std::vector<std::string> Figures(const SimRun& run) {
    std::vector<std::string> figures;
    for (const std::string& line : run.lines) {
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        if (line.rfind("decision_ms_", 0) != 0) figures.push_back(line);
    }
    return figures;
}

// A file that cannot be opened gives an empty text, so two equal texts do not prove that anything
// was written. The bot test therefore also counts the moves.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Plays the same games on one thread and on three and expects equal figures and move files equal
// byte for byte, so neither results nor the order of written lines may depend on which thread
// finishes first.
TEST(RulesConsole, BotGamesDependOnTheSeedAlone) {
    const fs::path dir = fs::temp_directory_path() / ("cubrik-bot-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string common = "bot --games 5 --seed 11 --max-trays 40 --save-box on --turns on";
    // The move file's path is quoted here because Sim hands args to the shell as they are.
    const SimRun one = Sim(common + " --threads 1 --moves '" + (dir / "one").string() + "'", "");
    const SimRun three = Sim(common + " --threads 3 --moves '" + (dir / "three").string() + "'", "");
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(three.status, 0);
    const std::vector<std::string> names = {"seed",       "games",           "game_overs",
                                            "mean_trays", "ci95_trays",      "trays_per_game_over",
                                            "mean_score", "decision_ms_p50", "decision_ms_p99"};
    ASSERT_EQ(one.lines.size(), names.size()) << one.output;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(one.lines[i].rfind(names[i] + ": ", 0), 0u) << one.lines[i];
    EXPECT_EQ(one.lines[1], "games: 5");
    EXPECT_EQ(Figures(one), Figures(three));
    const std::string moves = FileText(dir / "one");
    EXPECT_EQ(moves, FileText(dir / "three"));
    // Every placement is a line that replays: the board before it, the piece and its anchor, and
    // the piece fits there.
    std::istringstream lines(moves);
    std::vector<std::string> replay;
    int count = 0;
    // Replays at most the first 60 moves. The check for more than 50 further down makes sure that
    // there was something to replay.
    for (std::string line; std::getline(lines, line) && count < 60; ++count) {
        const Json move = Json::parse(line);
        ASSERT_EQ(move["rows"].size(), 9u);
        // Each move sends its own board first, so it is judged apart from the moves before it.
        // That puts the "fit" answers at the odd indices, which the checking loop steps through.
        replay.push_back(Json{{"cmd", "board"}, {"rows", move["rows"]}}.dump());
        replay.push_back(Json{
            {"cmd", "fit"},
            {"shape", move["shape"]},
            {"rotation", move["rotation"]},
            {"x", move["x"]},
            {"y", move["y"]}}.dump());
    }
    const std::vector<std::string> answers = Answers(replay);
    ASSERT_EQ(answers.size(), replay.size());
    for (std::size_t i = 1; i < answers.size(); i += 2) EXPECT_EQ(answers[i], R"({"fit":true})") << replay[i];
    EXPECT_GT(count, 50);
    fs::remove_all(dir);

    // Bad values, a missing value and a file that cannot be created must all end in a failure
    // status with nothing on standard output. Error text is sent away by the redirection within
    // args, so it does not clutter the test log.
    for (const char* bad : {"bot --games 0", "bot --threads 0", "bot --turns yes", "bot --save-box",
                            "bot --max-trays -3", "bot --moves /nonexistent-dir/moves"}) {
        const SimRun refused = Sim(std::string(bad) + " 2>/dev/null", "");
        EXPECT_NE(refused.status, 0) << bad;
        EXPECT_TRUE(refused.output.empty()) << bad;
    }
}

// Pins a small seeded benchmark and checks that a bad command line fails without printing any
// figures.
TEST(RulesConsole, BenchPrintsItsFiguresAndRefusesBadOptions) {
    const SimRun run = Sim("bench --games 50 --seed 3", "");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], "seed: 3");
    EXPECT_EQ(run.lines[1], "games: 50");
    // The seeded run's figures are pinned: any change to the rules, the draws or their order
    // shows up here.
    EXPECT_EQ(run.lines[2], "placements: 875");
    EXPECT_EQ(run.lines[3], "mean_score: 845.5");
    // Speed differs from run to run, so just the label is checked, and the comparison of the two
    // runs below stops after the first four lines.
    EXPECT_EQ(run.lines[4].rfind("placements_per_second: ", 0), 0u);
    // A seeded run replays exactly.
    const SimRun again = Sim("bench --games 50 --seed 3", "");
    EXPECT_EQ(std::vector<std::string>(again.lines.begin(), again.lines.begin() + 4),
              std::vector<std::string>(run.lines.begin(), run.lines.begin() + 4));

    // Covers no command, an unknown command, an unknown option, an option that belongs to another
    // command, and values that are zero, negative, missing or not a number.
    for (const char* bad : {"", "bench --games 0", "bench --games x", "bench --games", "bench --seed -1",
                            "repl --games 5", "bench --fast", "fly"}) {
        const SimRun refused = Sim(std::string(bad) + " 2>/dev/null", "");
        EXPECT_NE(refused.status, 0) << bad;
        EXPECT_TRUE(refused.output.empty()) << bad;
    }
}

}  // namespace
