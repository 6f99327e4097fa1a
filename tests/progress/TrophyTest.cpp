// The trophy of a day total: cup and stars by the day-total table, the empty place at level 0
// (also after a lit level in a reused view), and stars that pop in one after the other, with a
// later redraw winning over pops still pending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/UIResourceLoadManager.h"
#include "progress/ScoreManager.h"
#include "progress/Trophy.h"
#include "tests/progress/TrophyAtlas.h"

namespace {

using namespace Platform;
using Modules::Achievement::Scripts::Trophy;

// Drives one Trophy in a Scene through SetTrophy and reads back what is on show: the cup's sprite,
// the empty place and the active stars. The constructor installs the atlas loader before it builds
// the view, and each test gets a fresh fixture, so nothing drawn in one test reaches the next.
// Animated draws move on only when Frames steps the scene, so the pop tests measure time in frames
// of 1/60 s.
class TrophyTest : public ::testing::Test {
protected:
    TrophyTest() {
        UIResourceLoadManager::SetAtlasLoader(Testing::TrophyAtlas);
        trophy = &Trophy::Build(scene, scene.CreateObject("Row"), "Trophy", {0, 0}, 150);
    }
    // The loader is set through a static call and outlives the fixture, so without this reset
    // later tests in the same binary would still load the frames of TrophyAtlas.
    ~TrophyTest() override { UIResourceLoadManager::SetAtlasLoader(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
    }
    std::string Cup() const { return trophy->imageTrophy->sprite().name(); }
    bool CupShown() const { return trophy->imageTrophy->gameObject().activeInHierarchy(); }
    bool PlaceShown() const { return trophy->imageTrophyShadow->gameObject().activeInHierarchy(); }
    int StarsSeen() const {
        int n = 0;
        for (const GameObject* s : trophy->listStar) n += s->activeInHierarchy();
        return n;
    }

    Scene scene;
    Trophy* trophy = nullptr;
};

TEST_F(TrophyTest, DayTotalsGiveTheirCupAndStars) {
    struct Case {
        std::int64_t dayTotal;
        // A cup lasts five levels. Level 6 gives tier (6 - 1) / 5 + 1 = 2 and stars (6 - 1) % 5 +
        // 1 = 1, so 2999 and 3000 lie on either side of a change of cup.
        int level, tier, stars;
    } cases[] = {{499, 0, 0, 0}, {500, 1, 1, 1}, {2999, 5, 1, 5}, {3000, 6, 2, 1}, {1000000, 50, 10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayTotal);
        const int level = static_cast<int>(Main::ScoreManager::CreateScoreDayTotalLevel(c.dayTotal)["level"]);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(Trophy::Tier(level), c.tier);
        EXPECT_EQ(Trophy::Stars(level), c.stars);
        trophy->SetTrophy(level, false, true);
        EXPECT_EQ(trophy->GetLevel(), level);
        EXPECT_EQ(CupShown(), level > 0);
        EXPECT_EQ(PlaceShown(), level == 0);
        EXPECT_EQ(StarsSeen(), c.stars);
        if (level > 0) {
            EXPECT_EQ(Cup(), "Trophy_" + std::to_string(c.tier));
        }
    }
}

TEST_F(TrophyTest, LevelsBetweenAndBeyondTheTable) {
    struct Case {
        // Level 51 would work out as tier 11 but is held at 10, while the stars go on counting:
        // (51 - 1) % 5 + 1 = 1.
        int level, tier, stars;
    } cases[] = {{7, 2, 2}, {10, 2, 5}, {11, 3, 1}, {46, 10, 1}, {-3, 0, 0}, {51, 10, 1}, {99, 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Trophy::Tier(c.level), c.tier);
        EXPECT_EQ(Trophy::Stars(c.level), c.stars);
    }
    // A negative level is no trophy at all, and past the table the top cup stays.
    trophy->SetTrophy(-3, false, false);
    EXPECT_FALSE(CupShown());
    trophy->SetTrophy(51, false, false);
    EXPECT_EQ(Cup(), "Trophy_10");
}

TEST_F(TrophyTest, NativeSizeOnlyWhenAsked) {
    trophy->SetTrophy(12, false, false);
    // 150 is the size passed to Build and 220 the width of the cup frames in TrophyAtlas. The
    // level stays 12 in both draws, so only the last argument can change the size.
    EXPECT_FLOAT_EQ(trophy->imageTrophy->gameObject().size().x, 150);
    trophy->SetTrophy(12, false, true);
    EXPECT_FLOAT_EQ(trophy->imageTrophy->gameObject().size().x, 220);
}

TEST_F(TrophyTest, EmptyPlaceAfterALitLevelShowsNoStars) {
    trophy->SetTrophy(9, false, true);
    ASSERT_EQ(StarsSeen(), 4);
    trophy->SetTrophy(0, false, true);
    EXPECT_TRUE(PlaceShown());
    EXPECT_EQ(StarsSeen(), 0);
    EXPECT_EQ(trophy->LitStars(), 0);
}

TEST_F(TrophyTest, AnimatedStarsPopInOneAfterTheOther) {
    // Pops follow each other about 0.2 s (12 frames) apart, and each wait below is chosen to end
    // between two of them.
    trophy->SetTrophy(3, true, false);
    EXPECT_EQ(StarsSeen(), 0);
    Frames(18);  // 0.3 s
    EXPECT_EQ(StarsSeen(), 0);
    Frames(4);  // 0.37 s: the first has just popped, still large
    EXPECT_EQ(StarsSeen(), 1);
    EXPECT_GT(trophy->listStar[0]->localScale().x, 1.5f);
    Frames(12);  // 0.57 s
    EXPECT_EQ(StarsSeen(), 2);
    Frames(12);  // 0.77 s
    EXPECT_EQ(StarsSeen(), 3);
    Frames(60);
    EXPECT_EQ(StarsSeen(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(trophy->listStar[i]->localScale().x, 1.0f) << i;
}

TEST_F(TrophyTest, RedrawWinsOverPendingPops) {
    trophy->SetTrophy(5, true, false);
    Frames(30);  // two stars out, three pending
    trophy->SetTrophy(2, false, false);
    EXPECT_EQ(StarsSeen(), 2);
    // Two seconds outlast the five-star animation, whose last pop would be due a little after 1.1
    // s, so a pop left over from the first draw would show up here as a third star.
    Frames(120);
    EXPECT_EQ(StarsSeen(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(trophy->listStar[i]->localScale().x, 1.0f) << i;
}

}  // namespace
