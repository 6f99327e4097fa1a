// Large tray pieces: at rest a piece stands at half a board cell, a long one smaller so that neighbours
// keep a gap, a piece in the save box at the ordinary size; lifted and dropped it is the size it always was.
#include "engine/InputArea.h"
#include "platform/Accessibility.h"
#include "play/SaveBoxManager.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr float kPitch = PlayLayout::BOARD_PITCH;

struct Extent {
    float left = 0, right = 0;
};

/// Where the piece's cells reach across the screen, edges included.
Extent Across(const TheBlock& piece) {
    Extent e{1e9f, -1e9f};
    const float half = kPitch * std::abs(piece.gameObject().lossyScale().x) / 2;
    for (const SingleBlock* cell : piece.singleBlockScriptList) {
        const float x = cell->gameObject().position().x;
        e.left = std::min(e.left, x - half);
        e.right = std::max(e.right, x + half);
    }
    return e;
}

/// The distance between two neighbouring cells of the piece, on screen.
float CellSize(const TheBlock& piece) {
    return kPitch * std::abs(piece.gameObject().lossyScale().x);
}

}  // namespace

class LargeTrayTest : public PlayFixture {
protected:
    void Large(bool on) {
        Platform::AccessOptions options = Platform::Accessibility::Current();
        options.largeTray = on;
        Platform::Accessibility::Set(options);
        Frames(1);
    }
    /// Deals three pieces with the dealt quarter turns given.
    void Deal(std::array<std::pair<int, int>, 3> pieces) {
        for (const auto& [shape, turns] : pieces) {
            rules.values.push_back(shape);
            rules.values.push_back(1 + 100 * turns);
        }
        manager = scene.Instantiate("TheBlockManager", camera)->GetComponent<TheBlockManager>();
        manager->Show();
        board = scene.Instantiate("BoardManager", camera)->GetComponent<BoardManager>();
        board->Init();
        board->Show();
        manager->CreateBlocks(3);
        Frames(60);
    }
    std::vector<TheBlock*> Tray() {
        std::vector<TheBlock*> pieces;
        for (int k = 0; k < 3; ++k)
            if (TheBlock* p = TrayDrag::TrayPiece(k)) pieces.push_back(p);
        return pieces;
    }
};

struct TrayCase {
    const char* name;
    std::array<std::pair<int, int>, 3> pieces;
};

class LargeTrayLayoutTest : public LargeTrayTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(LargeTrayLayoutTest, PiecesRestAtHalfABoardCellAndKeepApart) {
    Large(true);
    Deal(GetParam().pieces);
    const auto pieces = Tray();
    ASSERT_EQ(pieces.size(), 3u);
    const float boardCell = kPitch;
    const Extent box{manager->saveBoxManager->SaveBoxPosition().x - 1.0f,
                     manager->saveBoxManager->SaveBoxPosition().x + 1.0f};
    std::vector<Extent> extents;
    for (TheBlock* piece : pieces) {
        const Extent e = Across(*piece);
        const float wide = (e.right - e.left) / CellSize(*piece);
        // Up to four cells across a piece is at half a board cell; five shrink to fit its slot.
        if (wide < 4.5f)
            EXPECT_NEAR(CellSize(*piece), boardCell / 2, 1e-4f) << piece->gameObject().name();
        else
            EXPECT_LT(CellSize(*piece), boardCell / 2) << piece->gameObject().name();
        EXPECT_GT(CellSize(*piece), boardCell * 0.3f);
        extents.push_back(e);
        extents.push_back(box);
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.left < b.left; });
    for (std::size_t i = 1; i < extents.size(); ++i)
        if (extents[i].left != extents[i - 1].left) {
            EXPECT_GT(extents[i].left - extents[i - 1].right, boardCell * 0.3f) << "a gap between neighbours";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Trays, LargeTrayLayoutTest,
    ::testing::Values(
        TrayCase{"FiveLinesAcross",
                 {{{BlockShape::SHAPE_5_1, 1}, {BlockShape::SHAPE_5_1, 1}, {BlockShape::SHAPE_5_1, 3}}}},
        TrayCase{"SquaresAndFours",
                 {{{BlockShape::SHAPE_4_1, 1}, {BlockShape::SHAPE_9_1, 0}, {BlockShape::SHAPE_5_5, 0}}}},
        TrayCase{"UprightLines",
                 {{{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_1, 2}, {BlockShape::SHAPE_3_1, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LargeTrayTest, ALargePieceIsHeldAndPlacedAtTheUsualSizesAndRestsLargeAgainAtHome) {
    Large(true);
    Deal({{{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 1}, {BlockShape::SHAPE_1_1, 0}}});
    TheBlock* two = TrayDrag::TrayPiece(0);
    TheBlock* three = TrayDrag::TrayPiece(1);
    const float large = two->gameObject().localScale().x;
    EXPECT_NEAR(large, two->theBlockDefaultScale.x * TheBlock::LargeTrayZoom, 1e-5f);

    // Held over the board it is the size a held piece always is, and it lands on the cell asked for.
    auto steps = TrayDrag::ToBoard(*two, 2, 6);
    steps.pop_back();
    Play(steps);
    EXPECT_NEAR(two->gameObject().localScale().x,
                two->theBlockDefaultScale.x * TheBlock::ZoomScaleMouseDragDown, 1e-5f);
    Play({TrayDrag::ToBoard(*two, 2, 6).back()});
    ASSERT_TRUE(two->IsFitBoard);
    EXPECT_EQ(Rows()[6][2], '1');
    EXPECT_NEAR(two->gameObject().localScale().x,
                two->theBlockDefaultScale.x * TheBlock::ZoomScaleMouseDragUp, 1e-5f);

    // A miss sends it home large; the save box holds it at the ordinary size.
    DragToBoard(three, 2, 6);
    EXPECT_FALSE(three->IsFitBoard);
    EXPECT_NEAR(three->gameObject().localScale().x, large, 1e-5f);
    DragToSaveBox(three);
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), three);
    Frames(1);
    EXPECT_EQ(three->gameObject().localScale().x, three->theBlockDefaultScale.x);
}

TEST_F(LargeTrayTest, TheSwitchTakesEffectDuringARoundAndThePickUpAreaKeepsItsSizeOnScreen) {
    Deal({{{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 1}, {BlockShape::SHAPE_1_1, 0}}});
    TheBlock* piece = TrayDrag::TrayPiece(1);
    EXPECT_EQ(piece->gameObject().localScale().x, piece->theBlockDefaultScale.x) << "off by default";
    auto* area = piece->gameObject().GetComponent<Platform::InputArea>();
    const float reach = area->size.x * piece->gameObject().lossyScale().x;

    Large(true);
    EXPECT_NEAR(piece->gameObject().localScale().x, piece->theBlockDefaultScale.x * TheBlock::LargeTrayZoom,
                1e-5f);
    EXPECT_NEAR(area->size.x * piece->gameObject().lossyScale().x, reach, 1e-4f);
    DragToBoard(piece, 4, 4);
    EXPECT_TRUE(piece->IsFitBoard);
    EXPECT_EQ(Rows()[4][4], '1');

    Large(false);
    for (TheBlock* rest : Tray()) EXPECT_EQ(rest->gameObject().localScale().x, rest->theBlockDefaultScale.x);
}
