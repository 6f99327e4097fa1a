// Rows may be drawn before their first activation, so children are looked up on demand; the trophy is taken
// from the level table of the board shown, not from the player's own level.
#include "online/RankScrollDynamicObject.h"

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "progress/Helper.h"
#include "progress/ScoreManager.h"
#include "progress/Trophy.h"

namespace Modules::Rank::Scripts {

namespace {

// A path that is not found gives null, so UpdateByItem can skip that one text and still draw the
// rest of the row.
Platform::Text* TextAt(Platform::GameObject& root, const char* path) {
    Platform::GameObject* o = root.Find(path);
    return o ? o->GetComponent<Platform::Text>() : nullptr;
}

void Show(Platform::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void RankScrollDynamicObject::Awake() {
    FindChildren();
}

// The paths must match the child names given in BuildRowFace. After a rename on one side only, the
// lookup finds nothing and that part of the row is silently left undrawn.
void RankScrollDynamicObject::FindChildren() {
    Platform::GameObject& root = gameObject();
    usernameText = TextAt(root, "UsernameText");
    rankText = TextAt(root, "RankText");
    scoreText = TextAt(root, "ScoreText");
    rank1 = root.Find("RankIcon/Rank1");
    rank2 = root.Find("RankIcon/Rank2");
    rank3 = root.Find("RankIcon/Rank3");
    Platform::GameObject* cup = root.Find("Trophy");
    trophy = cup ? cup->GetComponent<Modules::Achievement::Scripts::Trophy>() : nullptr;
}

std::string RankScrollDynamicObject::RankText(std::int32_t rank) {
    return rank == 0 ? "100+" : std::to_string(rank);
}

// An empty type equals neither total board, so it falls through to the highest-score table, which
// the day-highest and all-time-highest boards share.
int RankScrollDynamicObject::TrophyLevel(std::optional<RANK_TYPE> type, std::int64_t score) {
    ::Main::ScoreManager::LevelRecord level;
    if (type == RANK_TYPE::SCORE_TOTAL) {
        level = ::Main::ScoreManager::CreateScoreTotalLevel(score);
    } else if (type == RANK_TYPE::SCORE_DAY_TOTAL) {
        level = ::Main::ScoreManager::CreateScoreDayTotalLevel(score);
    } else {
        level = ::Main::ScoreManager::CreateScoreHighestTotalLevel(score);
    }
    return static_cast<int>(level["level"]);
}

void RankScrollDynamicObject::UpdateByItem(const RankScrollData& item) {
    // A row drawn before its first activation has not looked up its children yet.
    if (!usernameText) FindChildren();
    if (usernameText) usernameText->SetText(item.username);
    if (scoreText) scoreText->SetText(::Main::Helper::CreateScoreString(item.score));
    // Each medal is switched both on and off, because a recycled view still carries the state of
    // its last row: one that showed place 2 must lose that medal when it is reused for place 57.
    Show(rank1, item.rank == 1);
    Show(rank2, item.rank == 2);
    Show(rank3, item.rank == 3);
    // Place 2 gives false and leaves only the medal; place 4 shows "4" and place 0 shows "100+".
    const bool numbered = item.rank == 0 || item.rank > 3;
    if (rankText) {
        rankText->gameObject().SetActive(numbered);
        rankText->SetText(RankText(item.rank));
    }
    if (trophy) trophy->SetTrophy(TrophyLevel(item.rankType, item.score), false, true);
}

void RankScrollDynamicObject::UpdateScrollObject(const std::any& record, int index) {
    (void)index;
    // The pointer form of any_cast yields null for another type instead of throwing, so a foreign
    // record leaves the row as it was. RankScroll::Initialize packs its rows as RankScrollData
    // values, which is the exact type needed here.
    if (const auto* item = std::any_cast<RankScrollData>(&record)) UpdateByItem(*item);
}

}  // namespace Modules::Rank::Scripts
