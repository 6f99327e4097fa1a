// The outbox against a scripted transport and a pinned clock: what waits for the backend is saved
// beside the archive before it is sent, survives a restart, merges, goes out signed at the time it
// leaves once a user is logged in, and leaves only when the backend has taken or refused it.
#include <gtest/gtest.h>

#include "online/BackendOutbox.h"
#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "progress/ScoreManager.h"
#include "tests/progress/ArchiveFixture.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ProcessState.h"

namespace {

using Json = nlohmann::ordered_json;
using Main::BackendOutbox;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;

// Joins the archive fixture's store and clock to a fake transport. The outbox and the API client
// are reached through static calls, so their state would leak from one test into the next unless
// the constructor and destructor reset it.
class BackendOutboxTest : public Testing::ArchiveFixture {
protected:
    BackendOutboxTest() {
        Load();
        BackendOutbox::Reset();
        // The handler survives Reset: the first test simulates a restart and still expects the
        // board fetches this starts.
        BackendOutbox::SetOnTaken([] { Main::RankManager::UpdateRank(); });
        ZolvoAppApi::SetHttp(&http);
    }
    ~BackendOutboxTest() override {
        // This body runs before the members are destroyed, so http still exists while the static
        // state that points to it is reset.
        BackendOutbox::SetOnTaken(nullptr);
        Testing::ResetProcessState();
    }

    // A high score left at -1 is omitted from the upload, while 0 is a real score and is sent. The
    // two sums are always present.
    static Json Upload(std::int64_t todaySum, std::int64_t historySum, std::int64_t todayHigh = -1,
                       std::int64_t historyHigh = -1) {
        Json parameters = {{"today_sum_score", todaySum}, {"history_sum_score", historySum}};
        if (todayHigh >= 0) parameters["today_high_score"] = todayHigh;
        if (historyHigh >= 0) parameters["history_high_score"] = historyHigh;
        return parameters;
    }
    /// The operation's own parameters of a sent request, after the nine common ones.
    std::vector<std::string> OwnParams(std::size_t index) const {
        std::vector<std::string> out;
        const auto& query = http.sent.at(index).request.query;
        // This relies on the common parameters coming first and numbering nine; adding one to
        // every request means changing the 9 here. An index with no request throws from at().
        for (std::size_t i = 9; i < query.size(); ++i) out.push_back(query[i].first + "=" + query[i].second);
        return out;
    }
    std::size_t SentTo(const std::string& path) const {
        std::size_t n = 0;
        // Matching the end of the URL keeps the counts apart: "scores" counts uploads but not
        // fetches from "scores/rank". It works because the query is held outside the URL.
        for (const auto& sent : http.sent) n += sent.request.url.ends_with(path) ? 1 : 0;
        return n;
    }
    /// The outbox as saved in the store; null when it holds none.
    Json Saved() const {
        // A default Json is null, and contains() on null answers false, so callers can ask for a
        // member without checking first that anything was saved.
        const auto it = store.saved.find(BackendOutbox::STORE_KEY);
        return it == store.saved.end() ? Json() : Json::parse(it->second);
    }

    Platform::FakeHttp http;
};

TEST_F(BackendOutboxTest, WhatWaitsOfflineIsSavedAndGoesOutAfterARestartOnceLoggedIn) {
    std::vector<bool> answers;
    BackendOutbox::SendUsername("小明", [&](bool taken) { answers.push_back(taken); });
    BackendOutbox::SendScores(Upload(4200, 9000, 4200, 5000), [&](bool taken) { answers.push_back(taken); });
    EXPECT_TRUE(http.sent.empty()) << "nobody is logged in";
    // Both callbacks have already run with false at this point, without any Poll. The entries stay
    // in the outbox all the same, so false means not taken yet rather than lost.
    EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "the callers do not wait for a login";
    const Json saved = Saved();
    EXPECT_EQ(saved["username"], "小明");
    // ordered_json keeps insertion order, so comparing the dump also pins the order of the
    // members. The day is added by the outbox; Upload does not supply it.
    EXPECT_EQ(
        saved["scores"].dump(),
        R"({"day":"2026-12-23","today_sum_score":4200,"history_sum_score":9000,"today_high_score":4200,)"
        R"("history_high_score":5000})");

    // A restart an hour later, the same day, and the login comes.
    BackendOutbox::Reset();
    clock.AdvanceSeconds(3600);
    // Reset has dropped what was held in memory, so this can only match if it is read back from
    // the store.
    EXPECT_EQ(BackendOutbox::Waiting(), saved);
    // A non-zero uid stands for the login here; it also becomes the last part of the rename URL
    // below.
    ZolvoAppEnvironment::uid = 42;
    BackendOutbox::Flush();
    // The name and the scores leave in the same Flush, name first, without waiting for each other.
    // The indexes 0 and 1 below depend on that order.
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].request.url, "http://127.0.0.1:8787/users/42");
    EXPECT_EQ(http.sent[0].request.method, Platform::HttpMethod::PATCH);
    EXPECT_EQ(OwnParams(0), std::vector<std::string>{"username=小明"});
    EXPECT_EQ(http.sent[1].request.url, "http://127.0.0.1:8787/scores");
    EXPECT_EQ(OwnParams(1), (std::vector<std::string>{"today_sum_score=4200", "history_sum_score=9000",
                                                      "today_high_score=4200", "history_high_score=5000"}));
    // Signed as they leave: the backend takes a timestamp only near its own time.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(http.Param(i, "timestamp"), std::to_string(clock.UnixSeconds())) << i;
    // Both requests carry the same pinned second, so random_str is what sets them apart; the
    // server refuses one that was used before.
    EXPECT_NE(http.Param(0, "random_str"), http.Param(1, "random_str"));

    BackendOutbox::Flush();
    EXPECT_EQ(http.sent.size(), 2u) << "nothing goes twice while on its way";
    http.Answer(0, R"({"uid":42,"username":"小明"})");
    http.Poll();
    // Each entry leaves on its own answer: the name is gone from the store while the scores still
    // wait for theirs.
    EXPECT_FALSE(Saved().contains("username"));
    EXPECT_EQ(SentTo("scores/rank"), 0u) << "the boards wait until all has been answered";
    http.Answer(1, R"({"result":"ok"})");
    http.Poll();
    EXPECT_TRUE(Saved().is_null());
    EXPECT_FALSE(store.values.contains(BackendOutbox::STORE_KEY));
    EXPECT_TRUE(BackendOutbox::Waiting().empty());
    // One fetch for each of the four boards, started by the handler set in the constructor once
    // nothing waits any more.
    EXPECT_EQ(SentTo("scores/rank"), 4u) << "the boards are fetched again to show what was taken";
    BackendOutbox::Reset();
    BackendOutbox::Flush();
    // The count is still the one upload from before, so the emptied outbox was not refilled from
    // the store.
    EXPECT_EQ(SentTo("scores"), 1u) << "nothing is sent again after a restart";
}

TEST_F(BackendOutboxTest, UploadsThatWaitMergeAndAnEarlierDaySendsTodaysDayTotal) {
    // The backend keeps the higher score of each board, so the highest of each member stands for all.
    BackendOutbox::SendScores(Upload(100, 1100, 100, 700));
    BackendOutbox::SendScores(Upload(250, 1250, 150));
    BackendOutbox::SendScores(Upload(250, 1250));
    // Member by member: 100, 250, 250 gives 250, and 100 then 150 gives 150. Only the first upload
    // had a history_high_score, and leaving it out later does not clear the 700.
    EXPECT_EQ(BackendOutbox::Waiting()["scores"].dump(),
              R"({"day":"2026-12-23","today_sum_score":250,"history_sum_score":1250,"today_high_score":150,)"
              R"("history_high_score":700})");

    // The next day: the day's members start again, the all-time ones stay the highest.
    clock.AdvanceSeconds(86400);
    BackendOutbox::SendScores(Upload(30, 1280, 30));
    // The day's sum drops from 250 to 30 because the day changed, while history_sum_score rises
    // from 1250 to 1280 and the 700 stays.
    EXPECT_EQ(BackendOutbox::Waiting()["scores"].dump(),
              R"({"day":"2026-12-24","today_sum_score":30,"history_sum_score":1280,"today_high_score":30,)"
              R"("history_high_score":700})");

    // Sent a day later still: the backend would file the 24th's members under the 25th, so the
    // 25th's day total goes in their place.
    clock.AdvanceSeconds(86400);
    // Gives the 25th a total of its own. It must be recorded before Flush, which reads it when the
    // kept scores turn out to be from another day.
    Main::ScoreManager::IncrScoreDayTotal(60, Main::ScoreManager::GetCurrentDate());
    ZolvoAppEnvironment::uid = 42;
    BackendOutbox::Flush();
    ASSERT_EQ(http.sent.size(), 1u);
    // The 30 of the 24th is replaced by 60. Its today_high_score is dropped with nothing in its
    // place, so three parameters go out instead of four.
    EXPECT_EQ(OwnParams(0), (std::vector<std::string>{"today_sum_score=60", "history_sum_score=1280",
                                                      "history_high_score=700"}));
    EXPECT_TRUE(Logged("Outbox: the scores kept from 2026-12-24 go out on 2026-12-25"));
}

TEST_F(BackendOutboxTest, OnlyATakenOrRefusedUploadLeaves) {
    ZolvoAppEnvironment::uid = 42;
    // taken is what the callback hears and waits is whether the upload stays for another try. Only
    // the 400 row has both false: it was refused for good, so keeping it would serve nothing.
    const struct {
        int status;
        const char* body;
        bool taken;
        bool waits;
    } cases[] = {
        {200, R"({"result":"ok"})", true, false},
        {0, "", false, true},                            // no answer
        {502, "<html>bad gateway</html>", false, true},  // a proxy without its backend
        {401, R"({"error":"timestamp outside the allowed window"})", false, true},  // the clock is off
        {429, R"({"error":"too many requests from this user"})", false, true},
        // Totals that rose faster than play can since the upload before: taken once time has passed.
        {422, R"({"error":"the totals rose faster than the game allows"})", false, true},
        {400, R"({"error":"scores must be non-negative integers"})", false, false},
    };
    for (const auto& c : cases) {
        BackendOutbox::Reset();
        // Reset alone is not enough: scores kept by the row before would be read back from the
        // store and merge into this one.
        store.values.erase(BackendOutbox::STORE_KEY);
        // Starts empty, so a callback that never runs fails both the true and the false rows.
        std::optional<bool> answer;
        BackendOutbox::SendScores(Upload(10, 10), [&](bool taken) { answer = taken; });
        // Checked before any answer is given, which proves that saving does not depend on the
        // reply.
        ASSERT_TRUE(Saved().contains("scores")) << "saved before it leaves: " << c.status;
        // Requests pile up in http.sent across the rows, so the answer goes to the last one
        // instead of a fixed index.
        http.AnswerLast(c.body, c.status);
        http.Poll();
        EXPECT_EQ(answer, c.taken) << c.status;
        EXPECT_EQ(BackendOutbox::Waiting().contains("scores"), c.waits) << c.status;
        EXPECT_EQ(Saved().is_object() && Saved().contains("scores"), c.waits) << c.status;
    }
    EXPECT_TRUE(Logged("Outbox: the backend refused the scores (status 400); not sent again"));
}

// At most one score upload is on its way at a time. Later ones merge in the outbox and go out
// together after the answer. The letters name the callers and the digit is the bool, so "a1" means
// the first was taken.
TEST_F(BackendOutboxTest, AnUploadMadeWhileOneIsOnItsWayGoesAfterIt) {
    ZolvoAppEnvironment::uid = 42;
    std::vector<std::string> answers;
    BackendOutbox::SendScores(Upload(10, 10, 10, 10),
                              [&](bool taken) { answers.push_back("a" + std::to_string(taken)); });
    BackendOutbox::SendScores(Upload(30, 30, 20),
                              [&](bool taken) { answers.push_back("b" + std::to_string(taken)); });
    ASSERT_EQ(http.sent.size(), 1u);
    http.Answer(0, R"({"result":"ok"})");
    http.Poll();
    // b has no answer yet, because its scores only now went out in the second request.
    EXPECT_EQ(answers, std::vector<std::string>{"a1"});
    ASSERT_EQ(http.sent.size(), 2u) << "the newer one follows as soon as the first was taken";
    // The 10 for history_high_score comes from the first upload: the second was merged with it
    // while it was still on its way and did not bring that member itself.
    EXPECT_EQ(OwnParams(1), (std::vector<std::string>{"today_sum_score=30", "history_sum_score=30",
                                                      "today_high_score=20", "history_high_score=10"}));
    EXPECT_TRUE(Saved().contains("scores")) << "until its own answer";

    // A backend lost meanwhile: the one on its way and the next both wait, answered as not taken.
    BackendOutbox::SendScores(Upload(40, 40),
                              [&](bool taken) { answers.push_back("c" + std::to_string(taken)); });
    http.Answer(1, "", 0);
    http.Poll();
    // c never had a request of its own, yet it is answered when b fails, so no caller is left
    // waiting for a backend that is gone.
    EXPECT_EQ(answers, (std::vector<std::string>{"a1", "b0", "c0"}));
    // A failed upload is not repeated by itself; the next attempt here comes from the Flush below.
    EXPECT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(BackendOutbox::Waiting()["scores"]["today_sum_score"], 40);
    BackendOutbox::Flush();
    ASSERT_EQ(http.sent.size(), 3u);
    // One request settles both b and c, since the 40 already stands for the 30.
    http.Answer(2, R"({"result":"ok"})");
    http.Poll();
    EXPECT_TRUE(BackendOutbox::Waiting().empty());
}

TEST_F(BackendOutboxTest, ANameWaitsUntilTheBackendTakesOrRefusesIt) {
    ZolvoAppEnvironment::uid = 42;
    BackendOutbox::SendUsername("Neo");
    http.AnswerLast("", 0);
    http.Poll();
    EXPECT_EQ(Saved()["username"], "Neo");
    // The new name takes the place of the waiting one, so after the refusal below there is no
    // "Neo" left to fall back to.
    BackendOutbox::SendUsername("Trinity");
    http.AnswerLast(R"({"error":"username must be 1 to 64 bytes of printable UTF-8"})", 400);
    http.Poll();
    EXPECT_FALSE(BackendOutbox::Waiting().contains("username"));
    EXPECT_TRUE(Saved().is_null());
    EXPECT_TRUE(Logged("Outbox: the backend refused the username (status 400); not sent again"));
}

TEST_F(BackendOutboxTest, AnUnreadableOutboxKeepsWhatCanBeReadAndItsTextAside) {
    // The name and the scores are judged separately, so a bad one does not take the other with it.
    // A score block with a negative or missing sum is dropped whole, and so is a name that is not
    // a string.
    const struct {
        const char* stored;
        const char* kept;
    } cases[] = {
        {"{not json", "{}"},
        {"[1,2]", "{}"},
        {R"({"username":"Neo","scores":{"day":"2026-12-23","today_sum_score":-5,"history_sum_score":1}})",
         R"({"username":"Neo"})"},
        {R"({"username":7,"scores":{"day":"2026-12-23","today_sum_score":5,"history_sum_score":9}})",
         R"({"scores":{"day":"2026-12-23","today_sum_score":5,"history_sum_score":9}})"},
        {R"({"scores":{"day":"2026-12-23","today_sum_score":5}})", "{}"},
    };
    for (const auto& c : cases) {
        BackendOutbox::Reset();
        // The clock stands still, so every row uses the same key for its copy; clearing the values
        // keeps the rows apart.
        store.values.clear();
        store.values[BackendOutbox::STORE_KEY] = c.stored;
        // Waiting is the first outbox call after the text is planted, so it is what reads the text
        // and sets the copy aside. The checks on the copy must come after it.
        EXPECT_EQ(BackendOutbox::Waiting().dump(), c.kept) << c.stored;
        const std::string aside =
            std::string(BackendOutbox::STORE_KEY) + "Unreadable-" + clock.UtcNow().CompactText();
        // Indexing a missing key yields an empty string, which equals none of the stored texts, so
        // a missing copy fails here.
        EXPECT_EQ(store.saved[aside], c.stored);
        EXPECT_TRUE(
            Logged("Outbox: the stored outbox could not be read whole; kept it under the preference key \"" +
                   aside + "\""))
            << c.stored;
    }
}

}  // namespace
