// A board's list and the player's rank on it are replaced together, and only by a well-formed reply; the
// upload cache moves before the request goes out, and an upload the backend does not take waits in the
// outbox, so its highs reach the backend once, later.
#include "online/RankManager.h"

#include <limits>

#include "online/BackendOutbox.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Log.h"
#include "progress/GameRankState.h"
#include "progress/ScoreManager.h"

namespace Main {

namespace {

using Json = nlohmann::ordered_json;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;

// Hands out the cached list itself, so Apply and Reset write through it. The day-total case leaves
// the switch to reach the last return, which gives every path a valid reference.
Json& ListOf(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return RankManager::scoreHighestRank;
        case RANK_TYPE::SCORE_TOTAL:
            return RankManager::scoreTotalRank;
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return RankManager::scoreDayHighestRank;
        case RANK_TYPE::SCORE_DAY_TOTAL:
            break;
    }
    return RankManager::scoreDayTotalRank;
}

// The counterpart of ListOf. The two must map a type to the same board, or a list would be paired
// with another board's rank.
std::int32_t& MyRankOf(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return RankManager::scoreHighestMyRank;
        case RANK_TYPE::SCORE_TOTAL:
            return RankManager::scoreTotalMyRank;
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return RankManager::scoreDayHighestMyRank;
        case RANK_TYPE::SCORE_DAY_TOTAL:
            break;
    }
    return RankManager::scoreDayTotalMyRank;
}

// The JSON library counts unsigned values as integers too, and reading a large one as int64 would
// wrap: 18446744073709551615 would turn into -1 and pass the range test. Unsigned values are
// therefore compared as they are, so 2147483648 is refused. Fractions fail the first test.
bool FitsInt32(const Json& value) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    const auto wide = value.get<std::int64_t>();
    return wide >= std::numeric_limits<std::int32_t>::min() &&
           wide <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Seeds the upload cache with the stored highs, so that only a record beaten after this point is
// sent as a new high.
void RankManager::Initialize() {
    scoreHighest = ScoreManager::GetScoreHighest();
    // This runs before the host reports the user's region, so the game clock may still be on the
    // wrong side of the date line: a day check here would wipe a domestic player's day best.
    scoreDayHighest = ScoreManager::PeekScoreDayHighest();
    // The round's rank notices read today's boards through this, as progress cannot see us.
    GameRankState::source = [](GameRankState::Board board) {
        // Any board other than the day total is answered with the day-highest board. The cache is
        // read at the time of the call, so the caller gets the boards as they stand then.
        const RANK_TYPE type = board == GameRankState::Board::SCORE_DAY_TOTAL ? RANK_TYPE::SCORE_DAY_TOTAL
                                                                              : RANK_TYPE::SCORE_DAY_HIGHEST;
        DayRankBoard state;
        state.myRank = MyRank(type);
        // A malformed entry is added as 0 instead of being skipped, so each score keeps its place
        // in the list.
        for (const auto& entry : RankList(type)) state.scores.push_back(EntryScore(entry));
        return state;
    };
}

// Wraps the callback in a lambda taking a bool, which fits only the other overload, so the call
// does not come back here. An empty callback is checked inside the wrapper.
void RankManager::UpdateMyRankScore(std::function<void()> done) {
    UpdateMyRankScore([done = std::move(done)](bool) {
        if (done) done();
    });
}

// The two sums go with every upload, a high only when it beats the cached one. With 500 cached and
// a record of 650, the upload carries 650 and the cache moves to it; the next upload leaves that
// field out until the record rises again.
void RankManager::UpdateMyRankScore(std::function<void(bool ok)> done) {
    Json parameters = Json::object();
    parameters["today_sum_score"] = ScoreManager::GetScoreDayTotal();
    parameters["history_sum_score"] = ScoreManager::GetScoreTotal();
    // The cache moves before the request goes out, whatever its outcome: an upload the backend
    // does not take waits in the outbox with its highs.
    const std::int64_t dayHighest = ScoreManager::GetScoreDayHighest();
    if (dayHighest > scoreDayHighest) {
        scoreDayHighest = dayHighest;
        parameters["today_high_score"] = dayHighest;
    }
    const std::int64_t highest = ScoreManager::GetScoreHighest();
    if (highest > scoreHighest) {
        scoreHighest = highest;
        parameters["history_high_score"] = highest;
    }
    BackendOutbox::SendScores(parameters, std::move(done));
}

void RankManager::UpdateRank() {
    UpdateRank(nullptr);
}

// Sends one request per board, and each reply is handled by itself: answered runs once for each
// type and not once for the whole set. An empty callback is passed on as null, since a wrapper
// around it would look callable to Fetch.
void RankManager::UpdateRank(std::function<void(RANK_TYPE type, bool ok)> answered) {
    Platform::Log::Write("UpdateRank");
    for (RANK_TYPE type : {RANK_TYPE::SCORE_TOTAL, RANK_TYPE::SCORE_HIGHEST, RANK_TYPE::SCORE_DAY_TOTAL,
                           RANK_TYPE::SCORE_DAY_HIGHEST}) {
        Fetch(type, answered ? std::function<void(bool)>([answered, type](bool ok) { answered(type, ok); })
                             : nullptr);
    }
}

void RankManager::UpdateScoreTotalRank() {
    Fetch(RANK_TYPE::SCORE_TOTAL, nullptr);
}
void RankManager::UpdateScoreHighestRank() {
    Fetch(RANK_TYPE::SCORE_HIGHEST, nullptr);
}
void RankManager::UpdateScoreDayHighestRank() {
    Fetch(RANK_TYPE::SCORE_DAY_HIGHEST, nullptr);
}
void RankManager::UpdateScoreDayTotalRank(std::function<void()> done) {
    UpdateScoreDayTotalRank([done = std::move(done)](bool) {
        if (done) done();
    });
}

void RankManager::UpdateScoreDayTotalRank(std::function<void(bool ok)> done) {
    Fetch(RANK_TYPE::SCORE_DAY_TOTAL, std::move(done));
}

// Sends the request and returns; the cache changes later, in the reply handler. That handler
// captures only the type and the callback and works on static state.
void RankManager::Fetch(RANK_TYPE type, std::function<void(bool ok)> done) {
    Json parameters = Json::object();
    parameters["rank_key"] = std::string(Modules::Rank::Scripts::RankKey(type));
    parameters["page"] = 1;
    ZolvoAppApi::SendRequest("scores/rank", Platform::HttpMethod::GET, parameters, false,
                             [type, done = std::move(done)](const Platform::HttpReply& reply) {
                                 // A 401 asks for a new login, but the reply still goes through
                                 // the steps below, so the board is marked and the caller is told.
                                 // Success is judged by Apply from the body.
                                 if (reply.status == 401 && ZolvoSystem::instance)
                                     ZolvoSystem::instance->LoginAgain();
                                 const std::string& body = reply.body;
                                 const bool ok = Apply(type, body);
                                 bool& reached = _reached[static_cast<std::size_t>(type)];
                                 // Reaching or losing the backend counts as a change even when the
                                 // rows are the same, because the rank screen draws its offline
                                 // mark from this flag and rebuilds only on a new revision.
                                 if (reached != ok) ++_revision;
                                 reached = ok;
                                 // Reads the rank Apply has just stored. Without the check, a
                                 // failed fetch would report the previous rank again.
                                 if (ok) LogEventByMyRank(type, MyRankOf(type));
                                 // Answered: what waited for the backend can go.
                                 if (ok) BackendOutbox::Flush();
                                 // Called last, so the caller already sees the new board and the
                                 // new Reached value.
                                 if (done) done(ok);
                             });
}

// All checks come before the first write, so a reply that fails one leaves the previous list and
// rank as they were.
bool RankManager::Apply(RANK_TYPE type, const std::string& body) {
    if (body.empty()) return false;
    // The false turns exceptions off: text that is not JSON comes back as a discarded value, which
    // the next line refuses.
    const Json reply = Json::parse(body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return false;
    const auto data = reply.find("rank_data");
    const auto userRank = reply.find("user_rank");
    if (data == reply.end() || !data->is_array() || userRank == reply.end() || !FitsInt32(*userRank))
        return false;
    // List and own rank change together.
    const auto myRank = static_cast<std::int32_t>(userRank->get<std::int64_t>());
    // The comparison has to come before the two assignments, as after them nothing would differ.
    // An identical reply leaves the revision alone.
    if (ListOf(type) != *data || MyRankOf(type) != myRank) ++_revision;
    ListOf(type) = *data;
    MyRankOf(type) = myRank;
    return true;
}

// Reports the narrowest tier that holds the rank: 3 goes to "3", 4 to "10", 50 to "50" and 51 to
// "100". Ranks of 0 or less and ranks above 100 are not reported.
void RankManager::LogEventByMyRank(RANK_TYPE rankType, int myRank) {
    const char* tier = nullptr;
    if (myRank <= 0 || myRank > 100) return;
    if (myRank <= 3)
        tier = "3";
    else if (myRank <= 10)
        tier = "10";
    else if (myRank <= 50)
        tier = "50";
    else
        tier = "100";
    const std::string key =
        "tarn_rank_" + std::string(Modules::Rank::Scripts::RankTypeName(rankType)) + "_top_" + tier;
    ZolvoAppInteraction::GameLogEvent(key, "");
}

// A reference to the live cache: the next good reply or a Reset changes what it shows, so copy
// anything that must last.
const Json& RankManager::RankList(RANK_TYPE type) {
    return ListOf(type);
}

std::int32_t RankManager::MyRank(RANK_TYPE type) {
    return MyRankOf(type);
}

// Tells how the latest answer went, not whether one ever succeeded. It can be false while RankList
// still holds rows from an earlier reply.
bool RankManager::Reached(RANK_TYPE type) {
    return _reached[static_cast<std::size_t>(type)];
}

// Returns 0 for anything unusable: an entry that is no object, a missing score, a fraction or a
// number too large. Negative integers pass through unchanged.
std::int64_t RankManager::EntryScore(const Json& entry) {
    if (!entry.is_object()) return 0;
    const auto it = entry.find("score");
    if (it == entry.end() || !it->is_number_integer()) return 0;
    // An unsigned value above the int64 maximum would turn negative in the read below, so it
    // counts as unusable.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return 0;
    return it->get<std::int64_t>();
}

// The name sits one level down, in the entry's "user" object. A missing or wrongly typed part at
// either level gives an empty name.
std::string RankManager::EntryUsername(const Json& entry) {
    if (!entry.is_object()) return "";
    const auto user = entry.find("user");
    if (user == entry.end() || !user->is_object()) return "";
    const auto name = user->find("username");
    return name != user->end() && name->is_string() ? name->get<std::string>() : "";
}

void RankManager::Reset() {
    for (RANK_TYPE type : Modules::Rank::Scripts::ALL_RANK_TYPES) {
        ListOf(type) = Json::array();
        MyRankOf(type) = 0;
    }
    scoreHighest = 0;
    scoreDayHighest = 0;
    _reached.fill(false);
    // Raised and not set back to 0, so a list built earlier still sees a different revision and is
    // rebuilt from the emptied cache.
    ++_revision;
}

}  // namespace Main
