// The rank screen over the cached leaderboards: rows in cache order with medals, numbers and
// "100+", the own row, the tabs (the one shown rebuilds nothing, every opening starts on today's
// total), the daily countdown on the game clock, the share text and link, and the introduction
// on the first opening only.
#include <algorithm>
#include <array>

#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "online/Rank.h"
#include "online/RankScroll.h"
#include "online/RankScrollData.h"
#include "online/RankScrollDynamicObject.h"
#include "online/ZolvoAppConstant.h"
#include "platform/Clipboard.h"
#include "platform/ShareSheet.h"
#include "platform/StringFormat.h"
#include "progress/Helper.h"
#include "progress/ScoreManager.h"
#include "progress/Trophy.h"
#include "shell/Introduction.h"
#include "shell/RankController.h"
#include "shell/Toast.h"
#include "shell/ToastController.h"
#include "tests/online/RecordingHost.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Testing::Env;

using Modules::Rank::Scripts::Rank;
using Modules::Rank::Scripts::RANK_TYPE;
using Modules::Rank::Scripts::RankController;
using Modules::Rank::Scripts::RankScroll;
using Modules::Rank::Scripts::RankScrollData;
using Json = nlohmann::ordered_json;

// One leaderboard entry in the form the backend sends: the score beside a nested user object that
// holds the name.
Json Entry(std::int64_t score, const std::string& name) {
    return {{"score", score}, {"user", {{"username", name}}}};
}

// Fixture for the rank screen alone. It prepares the archive and the player's name but does not
// start the whole game. Tests fill the cached boards or answer fetches, call Open, and then read
// the result from Dump or from the drawn objects.
class RankScreenTest : public Testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(Main::ArchiveManager::Initialize());
        Env::username = "Me";
    }
    // Shows the screen and returns it; after a close this is the same window again. The check is
    // an EXPECT because an ASSERT would need a function that returns nothing.
    Rank& Open() {
        RankController::OnShow();
        EXPECT_NE(Rank::instance, nullptr);
        return *Rank::instance;
    }
    // To be called before the first Open, which would otherwise bring up the introduction over the
    // screen.
    void SeeIntroductionAlready() { Main::ArchiveValue::SetBool({"has_showed_introduction"}, true); }
    // A snapshot of what the screen shows at this moment, so a test must take a new one after each
    // change.
    Json Dump() { return Rank::Dump(); }
    // Puts the expected time into the translated sentence, so the tests hold for any wording of
    // it.
    std::string Reset(const std::string& left) {
        return Platform::StringFormat::Format(Main::Localization::T("rank-reset"), {left});
    }
};

// The limit counts UTF-16 units, not bytes or characters: ten Chinese characters fit, but only
// five emoji of two units each. With nine letters and an emoji the name has 11 units; the cut at
// 10 would split the emoji, so nine letters remain.
TEST_F(RankScreenTest, NamesAreCutAtTenCodeUnits) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"abcdefghijkl", "abcdefghij..."},
        {"abcdefghij", "abcdefghij"},
        {"一二三四五六七八九十", "一二三四五六七八九十"},
        {"一二三四五六七八九十壹贰", "一二三四五六七八九十..."},
        // Two units each: five fit; a pair that would straddle the cut is left out whole.
        {"😀😀😀😀😀😀", "😀😀😀😀😀..."},
        {"abcdefghi😀", "abcdefghi..."},
        {"abcdefgh😀", "abcdefgh😀"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RankScrollData(1, 0, c.name).username, c.shown) << c.name;
}

TEST_F(RankScreenTest, EmptyCacheShowsTheEmptyTextAndTheOwnRowOutsideThePage) {
    SeeIntroductionAlready();
    // Gives the player 1234 points for today, so the own row has a score although no board lists
    // the player.
    Main::ScoreManager::IncrScoreDayTotal(1234, Main::ScoreManager::GetCurrentDate());
    Rank& rank = Open();
    EXPECT_TRUE(rank.textEmpty->gameObject().activeSelf());
    const Json dump = Dump();
    EXPECT_EQ(dump["tab"], "SCORE_DAY_TOTAL");
    EXPECT_EQ(dump["rows"].size(), 0u);
    // A rank of 0 means the player is not on the fetched page. The own row then shows "100+" as
    // text, with no medal.
    EXPECT_EQ(dump["me"]["rank"], "100+");
    EXPECT_EQ(dump["me"]["name"], "Me");
    EXPECT_EQ(dump["me"]["score"], "1234");
    EXPECT_TRUE(rank.myRank->rankText->gameObject().activeSelf());
    EXPECT_EQ(rank.myRank->rankText->text(), "100+");
    EXPECT_FALSE(rank.myRank->rank1->activeSelf());
}

// The cases build on each other, because the text goes by the latest fetch: a failure after a good
// answer turns it to unreachable, and a later good answer turns it back. The case without a fetch
// must come first, while nothing has answered yet.
TEST_F(RankScreenTest, TheEmptyTextTellsAnEmptyBoardFromABackendOutOfReach) {
    SeeIntroductionAlready();
    struct Case {
        const char* reply;  // to a fetch of today's total; nullptr: no fetch
        const char* key;
    };
    const Case cases[] = {
        {nullptr, "rank-unreachable"},  // nothing has answered yet
        {R"({"rank_data":[],"user_rank":0})", "rank-empty"},
        {"", "rank-unreachable"},  // no answer: the backend is down or the network gone
        {R"({"rank_data":[],"user_rank":0})", "rank-empty"},
        {"<html>busy</html>", "rank-unreachable"},
    };
    for (const Case& c : cases) {
        if (c.reply) {
            // Fetches only the board that the screen opens on. The frame after the answer lets the
            // reply come through before the screen is opened.
            Main::RankManager::UpdateScoreDayTotalRank();
            http.AnswerLast(c.reply);
            Frames(1);
        }
        Rank& rank = Open();
        EXPECT_TRUE(rank.textEmpty->gameObject().activeSelf());
        EXPECT_EQ(rank.textEmpty->text(), Main::Localization::T(c.key)) << (c.reply ? c.reply : "none");
        // Closed so that the next case goes through a full opening.
        rank.OnClose();
    }
}

TEST_F(RankScreenTest, BoardsThatComeWhileTheScreenIsOpenShowAtOnceAndTheOfflineMarkFollows) {
    SeeIntroductionAlready();
    // Answers the open request for today's total with the given body, then fails every request
    // still open with an empty reply. Today's board must go first, or the second loop would fail
    // it too.
    auto answerToday = [this](const std::string& body) {
        for (std::size_t i = 0; i < http.sent.size(); ++i)
            if (!http.sent[i].answered && http.Param(i, "rank_key") == "today_sum_score")
                http.Answer(i, body);
        for (std::size_t i = 0; i < http.sent.size(); ++i)
            if (!http.sent[i].answered) http.Answer(i, "");
        Frames(1);
    };
    Open();
    Json dump = Dump();
    EXPECT_TRUE(dump["offline"]);
    EXPECT_TRUE(dump["empty"]);
    EXPECT_EQ(dump["emptyText"], Main::Localization::T("rank-unreachable"));
    EXPECT_TRUE(http.sent.empty()) << "no user yet: nothing to fetch with";

    // The user becomes known while the screen is open: the boards fill it as they come.
    Env::uid = 42;
    Main::RankManager::UpdateRank();
    const Json board = {{"rank_data", Json::array({Entry(9000, "Ada"), Entry(500, "Me")})}, {"user_rank", 2}};
    answerToday(board.dump());
    dump = Dump();
    // The other three boards have just failed, yet the mark is off: it goes by the board being
    // shown.
    EXPECT_FALSE(dump["offline"]);
    EXPECT_FALSE(dump["empty"]);
    ASSERT_EQ(dump["rows"].size(), 2u);
    EXPECT_EQ(dump["me"]["rank"], "2");

    // The same board again rebuilds nothing, so a scrolled list stays where it is.
    const RankScroll* view = RankScroll::instance;
    Main::RankManager::UpdateRank();
    answerToday(board.dump());
    EXPECT_EQ(RankScroll::instance, view);

    // A fetch that fails keeps the board and marks it offline.
    Main::RankManager::UpdateRank();
    answerToday("");
    dump = Dump();
    EXPECT_TRUE(dump["offline"]);
    EXPECT_EQ(dump["rows"].size(), 2u);

    // Opening the screen again fetches the boards that were not reached.
    Rank::instance->OnClose();
    // The last round failed for all four boards, so opening again must send exactly four new
    // fetches.
    const std::size_t before = http.sent.size();
    Open();
    EXPECT_EQ(http.sent.size(), before + 4);
    answerToday(board.dump());
    EXPECT_FALSE(Dump()["offline"]);
}

TEST_F(RankScreenTest, ANewNameShowsInTheListOnceTheBoardsComeBack) {
    Env::uid = 42;
    // The cached board still lists the old name. The introduction has not been seen, so Open
    // brings it up and the name can be changed there.
    Main::RankManager::scoreDayTotalRank = Json::array({Entry(9000, "Ada"), Entry(500, "Me")});
    Main::RankManager::scoreDayTotalMyRank = 2;
    Open();
    ASSERT_NE(Modules::Introduction::Scripts::Introduction::instance, nullptr);
    Modules::Introduction::Scripts::Introduction::instance->inputFieldUsername->SetText("Neo");
    Tap("Introduction(Clone)/Main/BtnNext");
    // The own row takes the name from the player's own data, so it changes before any board has
    // been fetched again.
    EXPECT_EQ(Dump()["me"]["name"], "Neo") << "the own row at once";
    // The name update must be answered first, because the boards are fetched only after it
    // succeeds. The loop below finds those fetches among the requests sent.
    http.AnswerLast(R"({"result":"ok"})");
    Frames(1);
    for (std::size_t i = 0; i < http.sent.size(); ++i) {
        if (http.sent[i].request.url.find("scores/rank") == std::string::npos) continue;
        // Only today's total carries the new name and a rank. The other boards come back empty, so
        // the row checked below can only come from the board on screen.
        const bool today = http.Param(i, "rank_key") == "today_sum_score";
        const Json board = today ? Json::array({Entry(9000, "Ada"), Entry(500, "Neo")}) : Json::array();
        http.Answer(i, Json{{"rank_data", board}, {"user_rank", today ? 2 : 0}}.dump());
    }
    Frames(2);
    const Json dump = Dump();
    EXPECT_EQ(dump["tab"], "SCORE_DAY_TOTAL");
    ASSERT_EQ(dump["rows"].size(), 2u);
    EXPECT_EQ(dump["rows"][1]["name"], "Neo") << "the list without a change of tab";
    // Dump shows the data; this looks at the drawn row as well, since the data could be new while
    // the row still shows the old name. Rows count from 0, so 1 is the player's.
    Platform::GameObject* row = RankScroll::instance->mVerticalDynamicScroll->ItemAt(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetComponent<Modules::Rank::Scripts::RankScrollDynamicObject>()->usernameText->text(),
              "Neo");
}

TEST_F(RankScreenTest, RowsFollowTheCacheWithMedalsForTheFirstThree) {
    SeeIntroductionAlready();
    // The fourth score is the largest on purpose: if the screen sorted the rows, "Dee" would move
    // to the top. The order of the cache decides both the place and the medal.
    Main::RankManager::scoreDayTotalRank = Json::array(
        {Entry(9000, "Ada"), Entry(8000, "Bo"), Entry(7000, "Cy"), Entry(1500000, "Dee"), Entry(5, "Ed")});
    Main::RankManager::scoreDayTotalMyRank = 4;
    Rank& rank = Open();
    Frames(2);
    EXPECT_FALSE(rank.textEmpty->gameObject().activeSelf());
    const Json rows = Dump()["rows"];
    ASSERT_EQ(rows.size(), 5u);
    const char* names[] = {"Ada", "Bo", "Cy", "Dee", "Ed"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rows[i]["name"], names[i]);
    EXPECT_EQ(rows[3]["rank"], "4");
    // Large scores are shortened to thousands with one decimal: 1500000 / 1000 gives "1500.0K".
    EXPECT_EQ(rows[3]["score"], "1500.0K");
    EXPECT_EQ(Dump()["me"]["rank"], "4");

    // The drawn rows: medals and no number for 1 to 3, a number from 4.
    auto* list = RankScroll::instance->mVerticalDynamicScroll;
    // Four rows are enough to cover each medal and the first row with a number.
    for (int i = 0; i < 4; ++i) {
        Platform::GameObject* row = list->ItemAt(i);
        ASSERT_NE(row, nullptr) << i;
        auto* view = row->GetComponent<Modules::Rank::Scripts::RankScrollDynamicObject>();
        EXPECT_EQ(view->rank1->activeSelf(), i == 0);
        EXPECT_EQ(view->rank2->activeSelf(), i == 1);
        EXPECT_EQ(view->rank3->activeSelf(), i == 2);
        EXPECT_EQ(view->rankText->gameObject().activeSelf(), i == 3);
        EXPECT_EQ(view->trophy->GetLevel(), rows[i]["trophy"]) << i;
    }
    // Trophies by the table of the board shown: a day total of 1.5M is the top level.
    EXPECT_EQ(rows[3]["trophy"], Main::ScoreManager::CreateScoreDayTotalLevel(1500000)["level"]);
    EXPECT_EQ(rows[4]["trophy"], 0);

    // Each board's table: the all-time total and today's total have their own, the two highs
    // share the highest-score table.
    using Row = Modules::Rank::Scripts::RankScrollDynamicObject;
    using Main::ScoreManager;
    // 60000 is a score at which the tables for the all-time and the daily total give different
    // levels, as the last check confirms. With a score that gave the same level in both, a mix-up
    // of the tables would go unnoticed.
    const std::int64_t score = 60000;
    EXPECT_EQ(Row::TrophyLevel(RANK_TYPE::SCORE_TOTAL, score),
              ScoreManager::CreateScoreTotalLevel(score)["level"]);
    EXPECT_EQ(Row::TrophyLevel(RANK_TYPE::SCORE_DAY_TOTAL, score),
              ScoreManager::CreateScoreDayTotalLevel(score)["level"]);
    // No board at all also falls back to the highest-score table. The values are wrapped in
    // optional so that all three entries of the loop have one type.
    for (auto type : {std::optional(RANK_TYPE::SCORE_HIGHEST), std::optional(RANK_TYPE::SCORE_DAY_HIGHEST),
                      std::optional<RANK_TYPE>()})
        EXPECT_EQ(Row::TrophyLevel(type, score), ScoreManager::CreateScoreHighestTotalLevel(score)["level"]);
    EXPECT_NE(ScoreManager::CreateScoreTotalLevel(score)["level"],
              ScoreManager::CreateScoreDayTotalLevel(score)["level"])
        << "a score that tells the tables apart";
}

TEST_F(RankScreenTest, TabsSwitchOnceAndEveryOpeningStartsOnTodaysTotal) {
    SeeIntroductionAlready();
    Main::RankManager::scoreTotalRank = Json::array({Entry(10, "Tot")});
    Rank& rank = Open();
    EXPECT_TRUE(rank.toggleScoreDayTotal->isOn());
    EXPECT_TRUE(rank.textRestCountDown->gameObject().activeSelf());
    // Opening the screen already logs a change of board, so the count is taken after it.
    const int built = Logged("ChangeRank:");

    Tap("Rank(Clone)/Tabs/ToggleSCORE_DAY_TOTAL");  // the tab shown
    EXPECT_EQ(Logged("ChangeRank:"), built) << "nothing rebuilt";
    EXPECT_TRUE(rank.toggleScoreDayTotal->isOn()) << "the shown tab stays on";

    Tap("Rank(Clone)/Tabs/ToggleSCORE_TOTAL");
    EXPECT_EQ(Logged("ChangeRank:SCORE_TOTAL"), 1);
    EXPECT_EQ(Dump()["tab"], "SCORE_TOTAL");
    EXPECT_EQ(Dump()["rows"][0]["name"], "Tot");
    EXPECT_FALSE(rank.textRestCountDown->gameObject().activeSelf()) << "no reset on the all-time boards";
    EXPECT_FALSE(rank.toggleScoreDayTotal->isOn());
    // Counts the toggles that are on, since switching one on must switch the others off.
    int on = 0;
    for (auto* t : rank.toggles) on += t->isOn();
    EXPECT_EQ(on, 1);

    Tap("Rank(Clone)/BtnClose");
    EXPECT_FALSE(rank.gameObject().activeSelf());
    // The same address proves that closing only hid the window. What follows therefore tests that
    // reopening resets the tab, not that a new window starts fresh.
    EXPECT_EQ(&Open(), &rank) << "the same window again";
    Frames(1);
    EXPECT_EQ(Dump()["tab"], "SCORE_DAY_TOTAL");
    EXPECT_TRUE(rank.toggleScoreDayTotal->isOn());
    EXPECT_FALSE(rank.toggles[static_cast<int>(RANK_TYPE::SCORE_TOTAL)]->isOn());
    int lists = 0;
    // Replaced lists may still hang in the tree after being destroyed, so those are left out of
    // the count.
    for (auto* view : rank.main->GetComponentsInChildren<RankScroll>(true))
        lists += !view->gameObject().isDestroyed();
    EXPECT_EQ(lists, 1) << "one list view at a time";
}

// Each board gets its own leader and each record its own value, so a tab wired to the wrong board
// or record shows up at once.
TEST_F(RankScreenTest, EachTabShowsItsTitleBoardAndOwnRecord) {
    SeeIntroductionAlready();
    const std::string today = Main::ScoreManager::GetCurrentDate();
    Main::ScoreManager::SetScoreDayHighest(3000, today);
    ASSERT_TRUE(Main::ScoreManager::SetScoreHighest(7000));        // from an earlier day
    // Written before the daily gain, because that gain also adds to the all-time total: 40000 +
    // 1234 = 41234. In the other order the 1234 would be overwritten.
    Main::ArchiveValue::SetLong({"score", "score_total"}, 40000);  // earlier days
    Main::ScoreManager::IncrScoreDayTotal(1234, today);
    Main::RankManager::scoreHighestRank = Json::array({Entry(90000, "High")});
    Main::RankManager::scoreTotalRank = Json::array({Entry(80000, "Tot")});
    Main::RankManager::scoreDayHighestRank = Json::array({Entry(5000, "DayHigh")});
    Main::RankManager::scoreDayTotalRank = Json::array({Entry(6000, "DayTot")});
    struct Case {
        RANK_TYPE type;
        const char* tab;
        const char* title;
        const char* leader;
        std::int64_t record;
        bool daily;
    };
    // Today's total comes last, so that every tap changes the tab: the screen opens on it, and
    // tapping it first would do nothing.
    const Case cases[] = {
        {RANK_TYPE::SCORE_HIGHEST, "SCORE_HIGHEST", "rank-title-score-highest", "High", 7000, false},
        {RANK_TYPE::SCORE_DAY_HIGHEST, "SCORE_DAY_HIGHEST", "rank-title-score-day-highest", "DayHigh", 3000,
         true},
        {RANK_TYPE::SCORE_TOTAL, "SCORE_TOTAL", "rank-title-score-total", "Tot", 41234, false},
        {RANK_TYPE::SCORE_DAY_TOTAL, "SCORE_DAY_TOTAL", "rank-title-score-day-total", "DayTot", 1234, true},
    };
    Rank& rank = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Tap(std::string("Rank(Clone)/Tabs/Toggle") + c.tab);
        // Today's total is logged twice, once by the opening and once by the last tap.
        EXPECT_EQ(Logged(std::string("ChangeRank:") + c.tab), c.type == RANK_TYPE::SCORE_DAY_TOTAL ? 2 : 1);
        const Json dump = Dump();
        EXPECT_EQ(dump["tab"], c.tab);
        EXPECT_EQ(rank.textBoard->text(), Main::Localization::T(c.title));
        ASSERT_EQ(dump["rows"].size(), 1u);
        EXPECT_EQ(dump["rows"][0]["name"], c.leader);
        EXPECT_EQ(dump["me"]["score"], Main::Helper::CreateScoreString(c.record));
        EXPECT_EQ(rank.textRestCountDown->gameObject().activeSelf(), c.daily);
        // The toggles are stored in the order of RANK_TYPE, so the enum value serves as the index.
        EXPECT_TRUE(rank.toggles[static_cast<std::size_t>(c.type)]->isOn());
        int on = 0;
        for (auto* t : rank.toggles) on += t->isOn();
        EXPECT_EQ(on, 1);
    }
}

TEST_F(RankScreenTest, CountdownRunsToMidnightOfTheGameClock) {
    SeeIntroductionAlready();
    Rank& rank = Open();
    struct Case {
        bool oversea;
        Platform::DateTime utc;
        const char* left;
    };
    // The time left is 24 hours minus the local time of day. 02:05:09 UTC is 10:05:09 at UTC+8,
    // which leaves 13:54:51. Exactly at midnight a whole day is left, so the text reads 24:00:00
    // and not zero, and the hours are not padded.
    const Case cases[] = {
        {false, Platform::DateTime::FromParts(2026, 12, 23, 15, 59, 58), "0:00:02"},  // 23:59:58 at UTC+8
        {false, Platform::DateTime::FromParts(2026, 12, 23, 16, 0, 0), "24:00:00"},
        {false, Platform::DateTime::FromParts(2026, 12, 23, 2, 5, 9), "13:54:51"},
        {true, Platform::DateTime::FromParts(2026, 12, 24, 7, 59, 58), "0:00:02"},  // 23:59:58 at UTC-8
        {true, Platform::DateTime::FromParts(2026, 12, 24, 8, 0, 0), "24:00:00"},
    };
    for (const Case& c : cases) {
        // Region and time are both set before the frames run, so the next tick works out the text
        // from the new pair.
        Env::SetOversea(c.oversea);
        clock.Set(c.utc);
        Frames(60);  // one tick of the every-second timer
        EXPECT_EQ(rank.textRestCountDown->text(), Reset(c.left)) << c.left;
    }
    // It keeps counting while the screen is hidden.
    Env::SetOversea(false);
    rank.OnClose();
    // 15:00 UTC is 23:00 at UTC+8, one hour before midnight. The text can only reach this value if
    // the timer ticked while the screen was hidden.
    clock.Set(Platform::DateTime::FromParts(2026, 12, 23, 15, 0, 0));
    Frames(60);
    EXPECT_EQ(rank.textRestCountDown->text(), Reset("1:00:00"));
}

TEST_F(RankScreenTest, ShareSendsLevelAndScoreWithTheLinkOfTheEnvironment) {
    struct Level {
        int level, major, minor;
    };
    // The same split into tiers of five as in the level-up window: level 7 gives 6 / 5 + 1 = 2 and
    // 6 % 5 + 1 = 2. Level 0 lies outside the tiers and gives 0 and 0.
    for (const Level& l :
         {Level{7, 2, 2}, Level{5, 1, 5}, Level{0, 0, 0}, Level{1, 1, 1}, Level{50, 10, 5}}) {
        EXPECT_EQ(Rank::LevelMajor(l.level), l.major) << l.level;
        EXPECT_EQ(Rank::LevelMinor(l.level), l.minor) << l.level;
    }
    using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppConstant;
    struct Base {
        const char* environment;
        bool oversea;
        const std::string& link;
    };
    // Only "debug" selects the debug links; "production" and "staging" share the others. The
    // oversea switch then picks between the plain and the CN link.
    const Base bases[] = {{"debug", true, ZolvoAppConstant::SHARE_LINK_DEBUG},
                          {"debug", false, ZolvoAppConstant::SHARE_LINK_DEBUG_CN},
                          {"production", true, ZolvoAppConstant::SHARE_LINK},
                          {"staging", false, ZolvoAppConstant::SHARE_LINK_CN}};
    for (const Base& b : bases) {
        Env::environment = b.environment;
        Env::SetOversea(b.oversea);
        EXPECT_EQ(Rank::CreateShareUrlFormat(7, "1.2K"), b.link + "?level=2&sub_level=2&score=1.2K");
    }
    // Put back to debug and not oversea, the pair that the link expected at the end of the test is
    // built from.
    Env::environment = "debug";
    Env::SetOversea(false);

    SeeIntroductionAlready();
    Testing::RecordingHost host;
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::SetRunMode(
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoRunMode::HOSTED, &host);
    Open();
    Tap("Rank(Clone)/BtnShare");
    // The hosted mode holds a pointer to the local host, so it is taken back right after the tap,
    // before any check can end the test early.
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::SetRunMode(
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
    const std::string content = Platform::StringFormat::Format(
        Main::Localization::T("share-content"), {"0", Main::Localization::T("level-0") + "-0"});
    EXPECT_EQ(Logged(content), 1) << "no score yet: level 0, shown by its own name";
    std::vector<Json> shares;
    // The share details travel as JSON text inside the first argument, so they are parsed once
    // more here.
    for (const auto& call : host.calls)
        if (call.method == "gameShare") shares.push_back(Json::parse(call.args[0].get<std::string>()));
    ASSERT_EQ(shares.size(), 1u);
    const Json& share = shares[0];
    EXPECT_EQ(share["content"], content);
    EXPECT_EQ(share["url"], ZolvoAppConstant::SHARE_LINK_DEBUG_CN + "?level=0&sub_level=0&score=0");
    EXPECT_EQ(share["title"], "");
}

TEST_F(RankScreenTest, ShareOnTheDesktopGoesToTheClipboardAndSaysWhatHappened) {
    // A clipboard that never accepts text, to bring about the failed share.
    struct Refusing final : Platform::Clipboard {
        bool SetText(const std::string&) override { return false; }
    };
    SeeIntroductionAlready();
    Platform::MemoryClipboard clipboard;
    Refusing refusing;
    const std::string content = Platform::StringFormat::Format(
        Main::Localization::T("share-content"), {"0", Main::Localization::T("level-0") + "-0"});
    const std::string link = ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppConstant::SHARE_LINK_DEBUG_CN +
                             "?level=0&sub_level=0&score=0";
    // Runs the same share with a clipboard that accepts the text and then with one that refuses
    // it. The casts give both pointers one type for the loop.
    for (Platform::Clipboard* target :
         {static_cast<Platform::Clipboard*>(&clipboard), static_cast<Platform::Clipboard*>(&refusing)}) {
        Platform::ClipboardShareSheet sheet(*target);
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::UseShareSheet(&sheet);
        Open();
        Tap("Rank(Clone)/BtnShare");
        // The sheet lives only for this turn of the loop, so it is detached straight after the
        // tap.
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::UseShareSheet(nullptr);
        const bool copied = target == &clipboard;
        const Main::Toast* toast = Main::Toast::instance;
        ASSERT_TRUE(toast && toast->gameObject().activeSelf()) << "the toast says how the share went";
        EXPECT_EQ(toast->textToast->text(), Main::Localization::T(copied ? "share-copied" : "share-failed"))
            << "copied only when the clipboard took it";
        Rank::instance->OnClose();
        // 200 frames are more than three seconds, longer than a toast stays, so the second turn
        // cannot pass on the first one's message.
        Frames(200);  // the toast has gone
    }
    EXPECT_EQ(clipboard.text, content + "\n" + link);
}

TEST_F(RankScreenTest, ABrowserShareSaysWhatHappenedOnlyOnceItIsKnown) {
    // A browser answers after the frame: the toast waits for the answer, and a sheet it showed
    // needs no word.
    struct Later final : Platform::ShareSheet {
        void Share(const std::string&, const std::string&, Platform::ShareDone done) override {
            pending = std::move(done);
        }
        Platform::ShareDone pending;
    };
    SeeIntroductionAlready();
    for (const Platform::ShareOutcome outcome :
         {Platform::ShareOutcome::SHOWN, Platform::ShareOutcome::COPIED}) {
        Later sheet;
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::UseShareSheet(&sheet);
        Open();
        Tap("Rank(Clone)/BtnShare");
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::UseShareSheet(nullptr);
        const auto toastShown = [] {
            return Main::Toast::instance && Main::Toast::instance->gameObject().activeSelf();
        };
        EXPECT_FALSE(toastShown()) << "nothing is known yet";
        // The stored callback proves that the button reached the sheet. It would be empty
        // otherwise, and calling it would throw.
        ASSERT_TRUE(sheet.pending);
        sheet.pending(outcome);
        // The toast follows the answer within the call. COPIED brings one up because the player
        // saw nothing happen; SHOWN brings none.
        EXPECT_EQ(toastShown(), outcome == Platform::ShareOutcome::COPIED);
        Rank::instance->OnClose();
        Frames(200);
    }
}

/// The rect of an object on the screen, as left, bottom, right, top in world units.
std::array<float, 4> WorldRect(const Platform::GameObject& o) {
    // Transforms two opposite corners and sorts them, so left stays below right and bottom below
    // top even if a scale flips the object. Two corners are enough for objects that are not
    // rotated.
    const Platform::Vector2 min = o.RectMin();
    const Platform::Vector3 a = o.TransformPoint({min.x, min.y, 0});
    const Platform::Vector3 b = o.TransformPoint({min.x + o.size().x, min.y + o.size().y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

TEST_F(RankScreenTest, TheIntroductionLeavesTheOwnRowInSight) {
    Open();
    Frames(2);
    const Platform::GameObject* next = scene.FindActive("Introduction(Clone)/Main/BtnNext");
    const Platform::GameObject* dots = scene.FindActive("Introduction(Clone)/Main/PageDots");
    ASSERT_TRUE(next && dots && Rank::instance->myRank);
    // Index 1 is the bottom and 3 the top, with y growing upwards. The button's bottom must
    // therefore be higher than the row's top, and its top lower than the dots.
    const auto button = WorldRect(*next);
    const auto row = WorldRect(Rank::instance->myRank->gameObject());
    EXPECT_GT(button[1], row[3]) << "the next button stands above the own row";
    EXPECT_LT(button[3], dots->position().y) << "and below the page dots";

    // A toast (the empty name, the copied share) hides none of the buttons while it shows.
    Main::ToastController::OnShow("x");
    const Platform::GameObject* toast = scene.FindActive("Toast(Clone)/Image");
    ASSERT_NE(toast, nullptr);
    const auto pill = WorldRect(*toast);
    for (const char* path :
         {"Introduction(Clone)/Main/BtnNext", "Rank(Clone)/BtnShare", "Rank(Clone)/BtnIntroduction"}) {
        const auto other = WorldRect(*scene.Find(path));
        // Only height is compared: the toast must lie wholly above or wholly below each button,
        // touching edges allowed.
        EXPECT_TRUE(pill[1] >= other[3] || pill[3] <= other[1]) << path;
    }
}

TEST_F(RankScreenTest, IntroductionOpensOnTheFirstOpeningOnly) {
    Open();
    ASSERT_NE(Modules::Introduction::Scripts::Introduction::instance, nullptr);
    auto& intro = *Modules::Introduction::Scripts::Introduction::instance;
    EXPECT_TRUE(intro.gameObject().activeSelf());
    EXPECT_EQ(Stored()["has_showed_introduction"], true) << "saved at once";
    // Hidden by hand, so that finding it hidden after the second opening shows that this opening
    // did not bring it up again.
    intro.gameObject().SetActive(false);
    Rank::instance->OnClose();
    Open();
    EXPECT_FALSE(intro.gameObject().activeSelf());
    Tap("Rank(Clone)/BtnIntroduction");
    EXPECT_TRUE(intro.gameObject().activeSelf()) << "the button reopens it";
}

}  // namespace
