// The headless driver's drag commands and the board and tray members of the dump.
#include "platform/headless/EngineCommands.h"
#include "play/PlayScript.h"
#include "tests/play/PlayFixture.h"

namespace {

// What one command should parse to. A tray of -1 means the piece comes from the save box. x and y
// are not compared when the target is the save box, and with ok false just the rejection is
// checked.
struct ParseCase {
    const char* words;
    bool ok;
    int tray;
    bool toSaveBox;
    int x, y;
};

class ParseDragTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDragTest, ReadsTheThreeFormsAndRejectsTheRest) {
    const ParseCase& c = GetParam();
    const auto parsed = PlayScript::ParseDrag(c.words);
    ASSERT_EQ(std::holds_alternative<DragOrder>(parsed), c.ok) << c.words;
    // A rejected command holds no DragOrder, so std::get below would throw.
    if (!c.ok) return;
    const auto& order = std::get<DragOrder>(parsed);
    EXPECT_EQ(order.tray, c.tray);
    EXPECT_EQ(order.toSaveBox, c.toSaveBox);
    if (!c.toSaveBox) {
        EXPECT_EQ(order.x, c.x);
        EXPECT_EQ(order.y, c.y);
    }
}

// The accepted and refused rows mark the limits: tray places 0 to 2, whole coordinates 0 to 8, and
// exactly two of them. A missing or extra number, a fraction, another word in place of "to", and a
// move from the save box to itself are all refused.
INSTANTIATE_TEST_SUITE_P(Commands, ParseDragTest,
                         ::testing::Values(ParseCase{"tray 0 to 4 5", true, 0, false, 4, 5},
                                           ParseCase{"tray 2 to savebox", true, 2, true, 0, 0},
                                           ParseCase{"savebox to 8 0", true, -1, false, 8, 0},
                                           ParseCase{"tray 3 to 1 1", false, 0, false, 0, 0},
                                           ParseCase{"tray 0 to 9 1", false, 0, false, 0, 0},
                                           ParseCase{"tray 0 to -1 1", false, 0, false, 0, 0},
                                           ParseCase{"tray 0 to 1", false, 0, false, 0, 0},
                                           ParseCase{"tray 0 to 1 2 3", false, 0, false, 0, 0},
                                           ParseCase{"tray x to 1 2", false, 0, false, 0, 0},
                                           ParseCase{"savebox to savebox", false, 0, false, 0, 0},
                                           ParseCase{"tray 0 onto 1 2", false, 0, false, 0, 0},
                                           ParseCase{"", false, 0, false, 0, 0},
                                           ParseCase{"tray 1 to 2.5 3", false, 0, false, 0, 0}));

/// Turns script points into the scene's pointer input, as the SDL target does.
class SceneTarget final : public Platform::Headless::ScriptTarget {
public:
    explicit SceneTarget(Platform::Scene& scene) : _scene(scene) {}
    void Pointer(Platform::Headless::ScriptPointer phase, Platform::Headless::ReferencePoint at) override {
        // Script points arrive in reference coordinates, unlike the world points that
        // PlayFixture::Play converts. The event is just queued here; it takes effect when the
        // scene next runs a frame.
        const auto w = _scene.viewport().ReferenceToWindow({at.x, at.y});
        auto& input = _scene.input();
        if (phase == Platform::Headless::ScriptPointer::PRESS) input.QueuePress(0, w);
        if (phase == Platform::Headless::ScriptPointer::MOVE) input.QueueMove(0, w);
        if (phase == Platform::Headless::ScriptPointer::RELEASE) input.QueueRelease(0, w);
    }
    // Finds no object by name, so a script run on this target has to work by points, as the drag
    // commands do.
    std::optional<Platform::Headless::ReferencePoint> ActiveObjectCentre(const std::string&) override {
        return {};
    }
    void BackKey() override {}
    void Type(const std::string&) override {}
    // Reports success without producing an image, and Dump below does the same. The tests call the
    // dump functions directly instead.
    bool Screenshot(const std::string&, std::string&) override { return true; }
    bool Dump(const std::string&, std::string&) override { return true; }

private:
    Platform::Scene& _scene;
};

}  // namespace

using PlayScriptTest = PlayFixture;

// The tray closes up after each move, which is why "tray 0" is named twice. First it is SHAPE_1_1,
// which lands on (4, 4). Then it is SHAPE_2_1, which goes to the box and from there to (0, 6),
// covering rows 6 and 7 of column 0.
TEST_F(PlayScriptTest, AScriptDragsIntoTheBoardAndTheSaveBoxAndTheDumpShowsIt) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    SceneTarget target(scene);
    Platform::Headless::ScriptCommands commands;
    PlayScript::Register(commands, target, scene);
    const auto parsed = commands.Parse("drag tray 0 to 4 4\ndrag tray 0 to savebox\ndrag savebox to 0 6\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Platform::Headless::ScriptStep>>(parsed));
    std::string errors;
    // The lambda is the script's clock: the target queues pointer events, and each call runs one
    // scene frame that handles them.
    const int status = Platform::Headless::RunScript(
        std::get<0>(parsed), commands, [&] { Frames(1); }, "drag", errors);
    ASSERT_EQ(status, 0) << errors;

    const auto rows = PlayScript::BoardDump();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[4], "000010000");
    EXPECT_EQ(rows[6], "100000000");
    EXPECT_EQ(rows[7], "100000000");
    const auto tray = PlayScript::TrayDump();
    ASSERT_EQ(tray.size(), 1u);  // the 3-cell piece is left; the box is empty again
    EXPECT_EQ(tray[0]["shape"], "SHAPE_3_1");
    EXPECT_EQ(tray[0]["rotation"], 0);
    EXPECT_EQ(tray[0]["in_savebox"], false);
    EXPECT_EQ(tray[0]["pickable"], true);
}

// The line is well formed, so parsing succeeds. That the box is empty shows up when the step runs,
// which ends the script with status 2 and a message.
TEST_F(PlayScriptTest, DraggingFromAnEmptySaveBoxFailsTheScriptLine) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    SceneTarget target(scene);
    Platform::Headless::ScriptCommands commands;
    PlayScript::Register(commands, target, scene);
    const auto parsed = commands.Parse("drag savebox to 0 0\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Platform::Headless::ScriptStep>>(parsed));
    std::string errors;
    EXPECT_EQ(Platform::Headless::RunScript(
                  std::get<0>(parsed), commands, [&] { Frames(1); }, "drag", errors),
              2);
    EXPECT_NE(errors.find("save box holds no piece"), std::string::npos) << errors;
}

namespace {

/// The first letters of one dump row of cells ("llllllll" + "L" for the landing cell, ...).
std::string States(const nlohmann::ordered_json& cells, int y) {
    std::string out;
    for (const auto& cell : cells[y]) {
        const std::string state = cell["state"];
        // The landing cell gets a capital because the cells of a previewed line also begin with
        // "l". A row about to be completed at its last cell reads "llllllllL".
        out += state == "landing" ? 'L' : state[0];
    }
    return out;
}

}  // namespace

// Row 0 starts with eight filled cells and a gap at x = 8, so a single cell dropped there
// completes the line. The drag is stopped just before the release to read the preview, then
// finished to see the clear.
TEST_F(PlayScriptTest, CellsShowTheLandingAndTheLinePreviewWhileAPieceIsHeldThenTheClear) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1},
               {"111111110", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
                "000000000", "000000000"});
    EXPECT_EQ(States(PlayScript::CellsDump(), 0), "ffffffffe");
    EXPECT_EQ(PlayScript::CellsDump()[0][0]["color"], "#EBEBEBFF");
    // An empty cell has a JSON null as its colour, not an empty string.
    EXPECT_EQ(PlayScript::CellsDump()[0][8]["color"], nullptr);
    auto steps = TrayDrag::ToBoard(*TrayDrag::TrayPiece(0), 8, 0);
    // Relies on ToBoard ending with the release. It is copied because pop_back destroys the
    // original, and both the extra move and the later drop need its position.
    const PointerStep release = steps.back();
    steps.pop_back();
    // Held still over the cell for a frame: the preview follows the piece a step behind.
    steps.push_back({PointerStep::Phase::MOVE, release.world});
    Play(steps);
    const auto held = PlayScript::CellsDump();
    EXPECT_EQ(States(held, 0), "llllllllL");
    // The preview also recolours the filled cells of the line, from the #EBEBEBFF read before the
    // drag.
    EXPECT_EQ(held[0][0]["color"], "#FFFFFFFF");
    EXPECT_EQ(States(held, 1), "eeeeeeeee");
    Play({release});
    // Half a second of frames lets the clear finish before the row is read as empty.
    Frames(30);
    EXPECT_EQ(States(PlayScript::CellsDump(), 0), "eeeeeeeee");
    const auto effects = PlayScript::EffectsDump();
    EXPECT_EQ(effects["combo"], 0);
    EXPECT_EQ(effects["streak"], -1);
}

TEST_F(PlayScriptTest, SetUpPutsTheBoardAndTheTrayInPlaceAndAcceptsOnlyWhatItCanShow) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    // Leaves an old piece on (4, 4), a cell the new position also fills. The count of 5 below (2 +
    // 1 + 2) shows that the set-up replaces the old board and does not add to it.
    DragToBoard(TrayDrag::TrayPiece(0), 4, 4);
    const std::string rows =
        "100000001 000000000 000000000 000000000 000010000 000000000 000000000 000000000 110000000";
    const auto parsed = PlayScript::ParseSetUp(rows + " SHAPE_3_1:90 SHAPE_2_1:0");
    // The error text is read only when the assertion fails, which is when the variant holds a
    // string.
    ASSERT_TRUE(std::holds_alternative<SetUpOrder>(parsed)) << std::get<std::string>(parsed);
    const SetUpOrder& order = std::get<SetUpOrder>(parsed);
    manager->SetUpPosition(order.board, order.pieces);
    Frames(2);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"100000001", "000000000", "000000000", "000000000", "000010000",
                                        "000000000", "000000000", "000000000", "110000000"}));
    EXPECT_EQ(BoardCells(), 5u);
    const auto cells = PlayScript::CellsDump();
    EXPECT_EQ(States(cells, 0), "feeeeeeef");
    EXPECT_EQ(States(cells, 8), "ffeeeeeee");
    const auto tray = PlayScript::TrayDump();
    ASSERT_EQ(tray.size(), 2u);
    EXPECT_EQ(tray[0]["shape"], "SHAPE_3_1");
    EXPECT_EQ(tray[0]["rotation"], 90);
    // Places follow the order in which the pieces were written, and two pieces leave the third
    // place unused.
    EXPECT_EQ(tray[0]["place"], 0);
    EXPECT_EQ(tray[1]["shape"], "SHAPE_2_1");
    EXPECT_EQ(tray[1]["place"], 1);
    // The placed pieces can be played from there.
    DragToBoard(TrayDrag::TrayPiece(1), 0, 2);
    EXPECT_EQ(Rows()[2][0], '1');
    // The two-cell piece brings the 5 cells to 7.
    EXPECT_EQ(BoardCells(), 7u);

    struct Bad {
        const char* words;
        const char* message;
    };
    // Eight valid rows with a trailing space, so that whatever is appended becomes the ninth row
    // and the pieces after it.
    const std::string empty =
        "000000000 000000000 000000000 000000000 000000000 000000000 000000000 000000000 ";
    for (const Bad& bad :
         {Bad{"000000000", "nine rows"}, Bad{"", "nine rows"}, Bad{"000000000 000000000", "nine rows"}}) {
        const auto result = PlayScript::ParseSetUp(bad.words);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << bad.words;
        EXPECT_NE(std::get<std::string>(result).find(bad.message), std::string::npos) << bad.words;
    }
    // Rows are numbered from 0 in the messages, so the ninth is "row 8". A full row is refused as
    // a starting position. Four pieces after nine rows make thirteen words, one over the limit,
    // and that is reported as a wrong count even though the shape names are invalid too.
    for (const auto& [last, message] :
         std::vector<std::pair<std::string, std::string>>{{"00000000", "row 8"},
                                                          {"000000002", "row 8"},
                                                          {"111111111", "full row"},
                                                          {"000000000 SHAPE_1_1:45", "SHAPE:DEGREES"},
                                                          {"000000000 SHAPE_X:0", "SHAPE:DEGREES"},
                                                          {"000000000 SHAPE_1_1", "SHAPE:DEGREES"},
                                                          {"000000000 A:0 B:0 C:0 D:0", "nine rows"}}) {
        const auto result = PlayScript::ParseSetUp(empty + last);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << last;
        EXPECT_NE(std::get<std::string>(result).find(message), std::string::npos)
            << last << ": " << std::get<std::string>(result);
    }
}
