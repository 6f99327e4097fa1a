// The countdown runs for the whole run, also while the screen is hidden; a tab change rebuilds the list from
// the cache and hides the old view at once, so the two never draw side by side. The list is rebuilt only
// when the cache changed, so a refresh that brings the same board keeps the player's scroll.
#include "online/Rank.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TimerService.h"
#include "engine/Toggle.h"
#include "online/RankManager.h"
#include "online/RankScroll.h"
#include "online/RankScrollDynamicObject.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Log.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "progress/Helper.h"
#include "progress/ScoreManager.h"
#include "progress/Trophy.h"

namespace Modules::Rank::Scripts {

namespace {

using ::Main::ScoreManager;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppConstant;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;

// The player's score as this device knows it, not as the board lists it. The pinned row and the
// share both use it, so they show a new record before the backend has it. The final 0 covers a
// value outside the enum.
std::int64_t LocalRecord(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return ScoreManager::GetScoreHighest();
        case RANK_TYPE::SCORE_TOTAL:
            return ScoreManager::GetScoreTotal();
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return ScoreManager::GetScoreDayHighest();
        case RANK_TYPE::SCORE_DAY_TOTAL:
            return ScoreManager::GetScoreDayTotal();
    }
    return 0;
}

// Decides two things: whether the countdown is shown for a board, and which level calculation a
// share uses.
bool IsDaily(RANK_TYPE type) {
    return type == RANK_TYPE::SCORE_DAY_HIGHEST || type == RANK_TYPE::SCORE_DAY_TOTAL;
}

const char* BoardTitleKey(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return "rank-title-score-highest";
        case RANK_TYPE::SCORE_TOTAL:
            return "rank-title-score-total";
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return "rank-title-score-day-highest";
        case RANK_TYPE::SCORE_DAY_TOTAL:
            return "rank-title-score-day-total";
    }
    return "";
}

// Pads to two places, so 7 gives "07" and 12 gives "12". It expects n to be 0 or more.
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The score goes out as formatted text, not as a number, so a reader of the dump must compare
// strings.
nlohmann::ordered_json RowDump(const RankScrollData& row, std::optional<RANK_TYPE> type) {
    return {{"rank", RankScrollDynamicObject::RankText(row.rank)},
            {"name", row.username},
            {"score", ::Main::Helper::CreateScoreString(row.score)},
            {"trophy", RankScrollDynamicObject::TrophyLevel(type, row.score)}};
}

}  // namespace

void Rank::Awake() {
    RegisterInstance(*this);
    // Runs for the rest of the run, also while the screen is hidden, so it is right when shown.
    scene()->timers().Every(
        1.0, [this] { CountDown(); }, 1.0, this);
}

void Rank::OnDestroy() {
    UnregisterInstance();
}

// Changes that arrive while the screen is hidden cost nothing and end in a single rebuild once it
// is active again. BuildList stores the revision it used; when it finds no list to replace, the
// stored value stays behind and this check passes again on the next frame.
void Rank::Update() {
    if (!gameObject().activeInHierarchy() || ::Main::RankManager::Revision() == _builtRevision) return;
    RefreshList();
}

// The screen is activated first and the board is built before its tab is switched on. If the tab
// then reports the change, ChangeRank finds that board already current and returns, so the list is
// not built twice.
void Rank::OnShow() {
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);
    Initialize(RANK_TYPE::SCORE_DAY_TOTAL);
    if (toggleScoreDayTotal) toggleScoreDayTotal->SetIsOn(true);
    // Fills in the text at once; otherwise the label would keep its old value until the next
    // one-second tick.
    CountDown();
    CheckShowIntroduction();
    // The player came to see the boards: a login waiting for its turn goes now, and a user
    // already known fetches boards that the last refresh did not reach.
    using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;
    if (ZolvoSystem::instance) ZolvoSystem::instance->RetryLoginNow();
    const bool unreached = std::any_of(ALL_RANK_TYPES.begin(), ALL_RANK_TYPES.end(),
                                       [](RANK_TYPE type) { return !::Main::RankManager::Reached(type); });
    // A uid of -1 means no user is known yet, so nothing is fetched. One unreached board is enough
    // to ask for all four again, since UpdateRank has no narrower form.
    if (ZolvoAppEnvironment::uid != -1 && unreached) ::Main::RankManager::UpdateRank();
}

// Forgetting the current type first is what forces the rebuild: ChangeRank returns early when the
// type asked for equals the one shown. An empty rankType does nothing.
void Rank::Initialize(std::optional<RANK_TYPE> rankType) {
    if (!rankType) return;
    if (RankScroll::instance) RankScroll::instance->currentRankType.reset();
    ChangeRank(*rankType);
}

// The way in for a change of board, with the log line, title, countdown visibility and sound that
// go with it. Asking for the board already shown does none of this, and neither does a call made
// while no list exists.
void Rank::ChangeRank(RANK_TYPE rankType) {
    RankScroll* old = RankScroll::instance;
    if (!old) return;
    if (old->currentRankType == rankType) return;
    Platform::Log::Write(Platform::StringFormat::Format("ChangeRank:{0}", {RankTypeName(rankType)}));
    if (textRestCountDown) textRestCountDown->gameObject().SetActive(IsDaily(rankType));
    if (textBoard) textBoard->SetText(::Main::Localization::T(BoardTitleKey(rankType)));
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    BuildList(rankType);
}

// Goes straight to BuildList because ChangeRank would return early for the type already shown. The
// type is passed by value, so it stays valid while BuildList takes the old list down.
void Rank::RefreshList() {
    if (RankScroll::instance && RankScroll::instance->currentRankType)
        BuildList(*RankScroll::instance->currentRankType);
}

// Replaces the whole list object instead of refilling it, then brings everything that depends on
// the board into line: the offline mark, the empty text and the player's own row. Callers must
// have a list in place, as without one there is nothing to replace and it returns.
void Rank::BuildList(RANK_TYPE rankType) {
    RankScroll* old = RankScroll::instance;
    if (!old) return;
    // The old view goes at the end of the frame; hidden now so it never draws beside the new one.
    old->gameObject().SetActive(false);
    scene()->Destroy(old->gameObject());
    // Cleared so that the check after Instantiate can only be satisfied by the new list. The old
    // object still exists until the end of the frame, and a leftover pointer would send Initialize
    // to the hidden view.
    RankScroll::instance = nullptr;
    scene()->Instantiate(LIST_TEMPLATE, main);
    if (!RankScroll::instance) return;
    RankScroll::instance->Initialize(rankType);
    // Recorded once the rows are built, for the comparison in Update. Without it Update would see
    // a difference and rebuild the list on every frame.
    _builtRevision = ::Main::RankManager::Revision();
    // The mark can appear above a filled list: a failed fetch leaves the cached rows in place and
    // only turns Reached off.
    if (offline) offline->SetActive(!::Main::RankManager::Reached(rankType));
    if (textEmpty) {
        // An empty cache is either an empty board or a backend that never answered: say which.
        textEmpty->SetText(::Main::Localization::T(
            ::Main::RankManager::Reached(rankType) ? "rank-empty" : "rank-unreachable"));
        // The wording is set on each build, but it is visible only when the new list has no rows.
        textEmpty->gameObject().SetActive(RankScroll::instance->rows().empty());
    }
    ShowMyRank(rankType);
}

// Joins two sources: the rank comes from the last good reply, the score from the local records.
// The two can disagree until the next upload and fetch. BuildList calls this after the new list is
// initialized, so the type read from the list is already the new one.
void Rank::ShowMyRank(RANK_TYPE rankType) {
    if (!myRank) return;
    const RankScroll* list = RankScroll::instance;
    myRank->UpdateByItem(RankScrollData(::Main::RankManager::MyRank(rankType), LocalRecord(rankType),
                                        ZolvoAppEnvironment::username,
                                        list ? list->currentRankType : std::nullopt));
}

void Rank::OnTabChanged(RANK_TYPE type, bool isOn) {
    // The enum value is the index, so the toggles must be stored in RANK_TYPE order.
    Platform::Toggle* tab = toggles[static_cast<std::size_t>(type)];
    if (!isOn) {
        // A tab is switched off only by another one coming on; a tap on the tab shown keeps it.
        const bool another = std::any_of(toggles.begin(), toggles.end(),
                                         [tab](Platform::Toggle* t) { return t && t != tab && t->isOn(); });
        // Tapping the tab that is on switches it off while no other is on, so it is put back and
        // the board stays as it was. When another tab is already on, this one really was replaced
        // and stays off.
        if (!another && tab) tab->SetIsOn(true, false);
        return;
    }
    // The other tabs go off before the board changes, so one tab is on by the time the list is
    // rebuilt.
    for (Platform::Toggle* t : toggles)
        if (t && t != tab && t->isOn()) t->SetIsOn(false, false);
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            OnScoreHighestRank(true);
            break;
        case RANK_TYPE::SCORE_TOTAL:
            OnScoreTotalRank(true);
            break;
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            OnScoreDayHighestRank(true);
            break;
        case RANK_TYPE::SCORE_DAY_TOTAL:
            OnScoreDayTotalRank(true);
            break;
    }
}

// This handler and the three below ignore the off state: the tab coming on names the board to
// show, and the one going off has nothing to build.
void Rank::OnScoreHighestRank(bool isOn) {
    if (isOn) ChangeRank(RANK_TYPE::SCORE_HIGHEST);
}
void Rank::OnScoreTotalRank(bool isOn) {
    if (isOn) ChangeRank(RANK_TYPE::SCORE_TOTAL);
}
void Rank::OnScoreDayHighestRank(bool isOn) {
    if (isOn) ChangeRank(RANK_TYPE::SCORE_DAY_HIGHEST);
}
void Rank::OnScoreDayTotalRank(bool isOn) {
    if (isOn) ChangeRank(RANK_TYPE::SCORE_DAY_TOTAL);
}

// The flag is set and saved before the introduction opens, so closing the game while it is on
// screen does not bring it back at the next start. The flag is also set when no hook is installed.
void Rank::CheckShowIntroduction() {
    if (::Main::ArchiveValue::GetBool({"has_showed_introduction"})) return;
    ::Main::ArchiveValue::SetBool({"has_showed_introduction"}, true);
    ::Main::ArchiveManager::SaveArchive();
    if (openIntroduction) openIntroduction();
}

// Opens on request as often as asked; the saved flag is neither read nor changed here.
void Rank::OnShowIntroduction() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    if (openIntroduction) openIntroduction();
}

// Five levels make a tier, rounded up: 10 gives 14 / 5 = 2 and 11 gives 15 / 5 = 3. Levels of 0 or
// less all give tier 0.
int Rank::LevelMajor(int level) {
    return level <= 0 ? 0 : (level + 4) / 5;
}

// Steps run from 1 to 5 and start over with each tier: 10 gives 9 % 5 + 1 = 5 and 11 gives 10 % 5
// + 1 = 1. The level must not be negative, as there is no clamp here like the one in LevelMajor.
int Rank::LevelMinor(int level) {
    // The remainder keeps the dividend's sign, so level 0 gives 0.
    return ((level - 1) % 5) + 1;
}

// Two independent choices, environment and region, pick one of four bases. The query starts with
// its own question mark, so a base must not carry one. Level 7 with score "1200" gives the base
// followed by ?level=2&sub_level=2&score=1200.
std::string Rank::CreateShareUrlFormat(int level, const std::string& scoreString) {
    const bool debug = ZolvoAppEnvironment::environment == "debug";
    const bool oversea = ZolvoAppEnvironment::isOversea;
    const std::string& base =
        debug ? (oversea ? ZolvoAppConstant::SHARE_LINK_DEBUG : ZolvoAppConstant::SHARE_LINK_DEBUG_CN)
              : (oversea ? ZolvoAppConstant::SHARE_LINK : ZolvoAppConstant::SHARE_LINK_CN);
    return Platform::StringFormat::Format(
        "{0}?level={1}&sub_level={2}&score={3}",
        {base, std::to_string(LevelMajor(level)), std::to_string(LevelMinor(level)), scoreString});
}

// Shares the board on screen, using the local record for it. With no list or no type the share
// still goes out, with score 0 and level 0.
void Rank::OnShare() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    const std::optional<RANK_TYPE> type =
        RankScroll::instance ? RankScroll::instance->currentRankType : std::nullopt;
    std::int64_t score = 0;
    int level = 0;
    if (type) {
        score = LocalRecord(*type);
        // Both daily boards use the day-total levels and both all-time boards the total levels, so
        // a highest score is graded on the same scale as a sum.
        const auto record = IsDaily(*type) ? ScoreManager::CreateScoreDayTotalLevel(score)
                                           : ScoreManager::CreateScoreTotalLevel(score);
        level = static_cast<int>(record.at("level"));
    }
    const std::string scoreString = ::Main::Helper::CreateScoreString(score);
    // The tier has a localized name and the step stays a number: level 7 looks up "level-2" and
    // adds "-2" to the text found.
    const std::string tier = ::Main::Localization::T("level-" + std::to_string(LevelMajor(level)));
    const std::string levelName =
        Platform::StringFormat::Format("{0}-{1}", {tier, std::to_string(LevelMinor(level))});
    const std::string content =
        Platform::StringFormat::Format(::Main::Localization::T("share-content"), {scoreString, levelName});
    const std::string link = CreateShareUrlFormat(level, scoreString);
    // A copy to the clipboard shows nothing by itself, nor does a share that failed: say which it
    // was. A share sheet on screen speaks for itself.
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::GameShare(
        content, link, "", "", "", [](Platform::ShareOutcome outcome) {
            // The hook is looked up when the outcome arrives. It is static and the callback
            // captures nothing, so a late answer does not depend on this screen still existing.
            if (!showToast || outcome == Platform::ShareOutcome::SHOWN) return;
            showToast(::Main::Localization::T(outcome == Platform::ShareOutcome::COPIED ? "share-copied"
                                                                                        : "share-failed"));
        });
    Platform::Log::Write(content);
}

// At 3725 seconds into the day 82675 are left, which gives "22:57:55". Hours are not padded. The
// range runs from "24:00:00" at midnight itself to "0:00:01" in the last second, so zero is never
// shown.
std::string Rank::CountDownText(int secondOfDay) {
    const int left = SECONDS_PER_DAY - secondOfDay;
    return std::to_string(left / 3600) + ":" + TwoDigits(left / 60 % 60) + ":" + TwoDigits(left % 60);
}

// Worked out from the clock on every call rather than counted down, so a late or missed tick
// corrects itself at the next one.
void Rank::CountDown() {
    const Platform::DateTime now = ::Main::Helper::CreateDateTime();
    const int secondOfDay = now.Hour() * 3600 + now.Minute() * 60 + now.Second();
    if (textRestCountDown) {
        textRestCountDown->SetText(Platform::StringFormat::Format(::Main::Localization::T("rank-reset"),
                                                                  {CountDownText(secondOfDay)}));
    }
}

// Only hides the screen. The object, its list and the countdown timer stay, and OnShow makes it
// active again.
void Rank::OnClose() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    gameObject().SetActive(false);
}

nlohmann::ordered_json Rank::Dump() {
    if (!instance) return nullptr;
    const RankScroll* list = RankScroll::instance;
    const std::optional<RANK_TYPE> type = list ? list->currentRankType : std::nullopt;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Rows come from the list on screen and not from the cache, so the dump shows what was built
    // even if a newer board is waiting.
    if (list)
        for (const auto& row : list->rows()) rows.push_back(RowDump(row, type));
    // The own row as drawn: reading the records again could roll a day over in the archive.
    nlohmann::ordered_json me = nullptr;
    // The rank text decides whether there is an own row at all; any other missing part falls back
    // to an empty string or 0.
    if (const RankScrollDynamicObject* row = instance->myRank; row && type && row->rankText) {
        me = {{"rank", row->rankText->text()},
              {"name", row->usernameText ? row->usernameText->text() : ""},
              {"score", row->scoreText ? row->scoreText->text() : ""},
              {"trophy", row->trophy ? row->trophy->GetLevel() : 0}};
    }
    const Platform::Text* countdown = instance->textRestCountDown;
    // Only "active" takes the parents into account. The other flags read each object's own state,
    // so a closed screen can still report its countdown or empty text.
    return {{"active", instance->gameObject().activeInHierarchy()},
            {"tab", type ? nlohmann::ordered_json(std::string(RankTypeName(*type)))
                         : nlohmann::ordered_json(nullptr)},
            {"empty", instance->textEmpty && instance->textEmpty->gameObject().activeSelf()},
            {"emptyText", instance->textEmpty && instance->textEmpty->gameObject().activeSelf()
                              ? nlohmann::ordered_json(instance->textEmpty->text())
                              : nlohmann::ordered_json(nullptr)},
            {"offline", instance->offline && instance->offline->activeSelf()},
            {"rows", rows},
            {"me", me},
            {"countdown", countdown && countdown->gameObject().activeSelf()
                              ? nlohmann::ordered_json(countdown->text())
                              : nlohmann::ordered_json(nullptr)}};
}

}  // namespace Modules::Rank::Scripts
