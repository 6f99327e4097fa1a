// The round's three actions are run from copies, since an action may replace them while it runs; the rank
// text is filled whenever the backend answers, even after the player has left the screen.
#include "shell/GameEnd.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "play/PieceTray.h"
#include "progress/ArchiveManager.h"
#include "progress/Audio.h"
#include "progress/GameProgress.h"
#include "progress/ScoreManager.h"
#include "shell/BoardPreview.h"
#include "shell/Confirm.h"
#include "shell/WindowHost.h"

namespace Modules::Game::Scripts {

using ::Main::Audio;
using ::Main::ScoreManager;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;

// Registered before it is hidden: a screen just made from its template can be reached through
// instance at once, yet nothing shows until OnShow activates it.
void GameEnd::Awake() {
    RegisterInstance(*this);
    gameObject().SetActive(false);
}

// Clearing the instance is what cuts off late callers: a pending rank answer and a restart
// confirmation still installed in the dialog both compare instance with their screen before
// touching it.
void GameEnd::OnDestroy() {
    UnregisterInstance();
}

// Fills the texts and buttons before the screen becomes active, then books the score, and asks for
// the rank last. Without a tray, both score and hints count as 0.
void GameEnd::OnShow(bool canResurgence) {
    LogEventGameDuration(canResurgence);
    const PieceTray* tray = PieceTray::Current();
    const std::int64_t score = tray ? tray->Round().Score() : 0;
    if (buttonResurgence) buttonResurgence->SetActive(canResurgence);
    for (Platform::GameObject* button : {buttonHome, buttonRestart}) {
        if (!button) continue;
        Platform::Vector3 at = button->localPosition();
        // Only y changes, so each button keeps its own column: -640 leaves room for the revive
        // button above, -440 closes the gap when it is absent.
        at.y = canResurgence ? BUTTONS_Y : BUTTONS_Y_ALONE;
        button->SetLocalPosition(at);
    }
    if (textScore) textScore->SetText(std::to_string(score));
    Platform::Accessibility::Announce(Platform::StringFormat::Format(
        ::Main::Localization::T(canResurgence ? "announce-revival" : "announce-round-end"),
        {std::to_string(score)}));
    // An earlier showing's place is cleared before the layout below. LayOutRanking goes by the
    // label's active flag, so with the label hidden the line holds at most the hints.
    if (textRanking) textRanking->SetText("");
    if (rankingLabel) rankingLabel->SetActive(false);
    if (textHints) {
        const int hints = tray ? tray->hintsUsed : 0;
        textHints->SetText(Platform::StringFormat::Format(::Main::Localization::T("game-end-hints"),
                                                          {std::to_string(hints)}));
        // Must be set before LayOutRanking, which leaves an inactive hints text out of the line.
        textHints->gameObject().SetActive(hints > 0);
        LayOutRanking();
    }
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);

    // Read before the booking: RateCheck needs the total from both sides of it to see a threshold
    // being crossed.
    const std::int64_t before = ScoreManager::GetScoreTotal();
    // The booking uses the date the round carries, not the clock's; "0-0" stands in when there is
    // no GameProgress.
    const std::string date =
        ::Main::GameProgress::instance ? ::Main::GameProgress::instance->roundDate : "0-0";
    ScoreManager::IncrScoreDayTotal(score, date);
    const bool isNewRecord = ScoreManager::SetScoreDayHighest(score, date);
    // While the revival is offered the round is not over yet: no celebration.
    const bool celebrate = isNewRecord && !canResurgence;
    if (newRecord) newRecord->SetActive(celebrate);
    if (particleNewRecord) {
        particleNewRecord->gameObject().SetActive(celebrate);
        if (celebrate) particleNewRecord->Play();
    }
    // The music stays off while the screen is up; each of the three button handlers starts it
    // again.
    Audio::StopAudio(::Main::BGM);
    Audio::PlayAudio(celebrate ? ::Main::NEW_RECORD : ::Main::RESURGENCE, false);
    ::Main::ArchiveManager::SaveArchive();
    RateCheck(before, ScoreManager::GetScoreTotal());
    UpdateRankAndText();
}

void GameEnd::LogEventGameDuration(bool canResurgence) {
    const std::int64_t start =
        ::Main::GameProgress::instance ? ::Main::GameProgress::instance->startTimestamp : 0;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["duration"] = Platform::Clock::Current().UnixSeconds() - start;
    ZolvoAppInteraction::GameLogEvent(canResurgence ? "tarn_game_end_first" : "tarn_game_end_second",
                                      data.dump());
}

// A threshold counts when the total was below it and now reaches it: 4800 to 5000 prompts, and a
// following 5000 to 5200 does not. A jump from 4000 to 12000 passes two thresholds but prompts
// once, because the first match returns.
void GameEnd::RateCheck(std::int64_t scoreTotalBefore, std::int64_t scoreTotalAfter) {
    for (std::int64_t threshold : RATE_THRESHOLDS) {
        if (scoreTotalBefore < threshold && threshold <= scoreTotalAfter) {
            Platform::Log::Write("RATE APP");
            ZolvoAppInteraction::OpenAppPage(ZolvoAppSDK::ZolvoAppBase::Scripts::APP_PAGE_TYPE::RATE_APP);
            return;
        }
    }
}

void GameEnd::UpdateRankAndText() {
    // Each showing takes a new number, so answers to an earlier showing's requests no longer match
    // and are dropped.
    const int request = ++_rankRequest;
    GameEnd* self = this;
    // The answers may come after the player left: they then only fill the hidden text.
    auto current = [self, request] { return instance == self && self->_rankRequest == request; };
    ::Main::RankManager::UpdateMyRankScore([current, self](bool uploaded) {
        // Ranks are requested only after the upload succeeded, so that they can take the new score
        // into account. Of the four requests, only the day total's answer reaches the screen.
        if (!uploaded || !current()) return;
        ::Main::RankManager::UpdateScoreTotalRank();
        ::Main::RankManager::UpdateScoreHighestRank();
        ::Main::RankManager::UpdateScoreDayHighestRank();
        ::Main::RankManager::UpdateScoreDayTotalRank([current, self](bool ok) {
            // Checked again because this second answer arrives later still: the screen may have
            // been shown anew or destroyed since the upload was answered.
            if (!ok || !current() || !self->textRanking) return;
            const std::int32_t rank = ::Main::RankManager::scoreDayTotalMyRank;
            // A rank of 0 means no place on the board and reads "100+"; a rank of 7 reads "7".
            self->textRanking->SetText(rank == 0 ? "100+" : std::to_string(rank));
            // The label is activated before the layout, which includes the place only while its
            // label is active.
            if (self->rankingLabel) self->rankingLabel->SetActive(true);
            self->LayOutRanking();
        });
    });
}

// Runs again whenever a part of the line appears, since a new part shifts the others: first for
// the hints alone, then once the place is known.
void GameEnd::LayOutRanking() {
    Platform::Text* label = rankingLabel ? rankingLabel->GetComponent<Platform::Text>() : nullptr;
    Platform::Scene* scene = gameObject().scene();
    if (!scene) return;
    // One centred line: the place with its label once the backend answered, then the hints if any.
    struct Part {
        Platform::Text* text;
        float gapBefore;
    };
    std::vector<Part> line;
    if (label && textRanking && rankingLabel->activeSelf()) line = {{label, 0}, {textRanking, RANKING_GAP}};
    // The gap belongs to the part that follows it, so hints standing alone get none and stay
    // centred.
    if (textHints && textHints->gameObject().activeSelf())
        line.push_back({textHints, line.empty() ? 0 : HINTS_GAP});
    const Platform::TextMetrics& metrics = scene->textMetrics();
    std::vector<float> widths;
    float total = 0;
    for (const Part& part : line) {
        widths.push_back(metrics.Width(part.text->text(), part.text->fontSize, part.text->bold));
        total += part.gapBefore + widths.back();
    }
    // Each text is left-aligned in its rect; each rect's left edge goes where its text starts.
    float left = -total / 2;
    // With widths 100, 40 and 160 the total is 100 + 20 + 40 + 60 + 160 = 380, so the texts start
    // at -190, -70 and 30 and the line ends at 190.
    for (std::size_t i = 0; i < line.size(); ++i) {
        Platform::Text& text = *line[i].text;
        left += line[i].gapBefore;
        text.alignment = Platform::TextAnchor::MIDDLE_LEFT;
        Platform::GameObject& o = text.gameObject();
        Platform::Vector3 at = o.localPosition();
        // The position refers to the pivot, not the left edge: a rect 200 wide with pivot 0.5
        // whose text starts at -190 is placed at -90.
        at.x = left + o.pivot().x * o.size().x;
        o.SetLocalPosition(at);
        left += widths[i];
    }
}

// An empty callback becomes one that does nothing, here and in the two setters below, so passing
// null removes an action.
void GameEnd::SetCallBackOnHome(GameEndCallBack callback) {
    _onHomeCallBack = callback ? std::move(callback) : [] {};
}
void GameEnd::SetCallBackOnRestart(GameEndCallBack callback) {
    _onRestartCallBack = callback ? std::move(callback) : [] {};
}
void GameEnd::SetCallBackOnResurgence(GameEndCallBack callback) {
    _onResurgenceCallBack = callback ? std::move(callback) : [] {};
}

void GameEnd::Run(const GameEndCallBack& callback) {
    // From a copy: the action may replace the screen's actions while it runs.
    const GameEndCallBack action = callback;
    if (action) action();
}

void GameEnd::CallBackOnHome() {
    ::Main::CtrManager::ShowInterstitialAd("tarn_game_end_home");
    // Hidden before the action runs, so an action that shows this screen again is not undone
    // afterwards.
    gameObject().SetActive(false);
    Run(_onHomeCallBack);
    Audio::PlayAudio(::Main::BGM, true);
}

void GameEnd::CallBackOnRestart() {
    using Modules::Confirm::Scripts::Confirm;
    // Opened before the action is installed, because the dialog may not exist until this call
    // creates it. If it still does not, nothing restarts.
    Modules::Confirm::Scripts::ConfirmController::OnShow(::Main::Localization::T("confirm-restart"));
    if (!Confirm::instance) return;
    GameEnd* self = this;
    Confirm::instance->SetConfirmCallback([self] {
        // The dialog keeps this action after it closes, possibly longer than the screen lives, so
        // self is used only while it is still the registered screen.
        if (instance != self) return;
        ::Main::CtrManager::ShowInterstitialAd("tarn_game_end_restart");
        self->gameObject().SetActive(false);
        Run(self->_onRestartCallBack);
        Audio::PlayAudio(::Main::BGM, true);
    });
}

// Unlike home and restart, this leaves the screen up and hiding it to the installed action.
void GameEnd::CallBackOnResurgence() {
    Run(_onResurgenceCallBack);
    Audio::PlayAudio(::Main::BGM, true);
}

nlohmann::ordered_json GameEnd::DumpState() {
    if (!instance) return nullptr;
    // Counts the parents too: on a hidden screen "resurgence" and "newRecord" are false, while the
    // score, ranking and hints texts still report the last showing.
    auto active = [](const Platform::GameObject* o) { return o && o->activeInHierarchy(); };
    nlohmann::ordered_json out = {{"shown", instance->gameObject().activeSelf()},
                                  {"resurgence", active(instance->buttonResurgence)},
                                  {"newRecord", active(instance->newRecord)},
                                  {"score", instance->textScore ? instance->textScore->text() : ""},
                                  {"ranking", instance->textRanking ? instance->textRanking->text() : ""}};
    // Only a round that used hints says so, as on the screen.
    if (const Platform::Text* hints = instance->textHints; hints && hints->gameObject().activeSelf())
        out["hints"] = hints->text();
    return out;
}

void GameEndController::OnShow(bool canResurgence) {
    Platform::Scene& scene = ::Main::WindowHost::scene();
    if (!GameEnd::instance) scene.Instantiate("GameEnd");
    if (!BoardPreview::Instance) scene.Instantiate("BoardPreview");
    // Both instances are tested again after creation, so a preview that could not be made does not
    // keep the end screen from showing.
    if (GameEnd::instance) GameEnd::instance->OnShow(canResurgence);
    if (BoardPreview::Instance) BoardPreview::Instance->OnShow();
}

}  // namespace Modules::Game::Scripts
