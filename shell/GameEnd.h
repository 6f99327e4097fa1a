// The game-end screen: the round's score, its booking into the player's four records with the
// new-record celebration, the rating prompt at the all-time thresholds, the player's place in
// today's total board once the backend answers, and the revive, home and restart buttons. What
// those buttons mean is installed by the round as three actions; the screen adds the
// advertisement, the confirmation and the music around them.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class ParticleEmitter;
class Text;
}  // namespace Platform

namespace Modules::Game::Scripts {

using GameEndCallBack = std::function<void()>;

class GameEnd final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<GameEnd> {
public:
    static constexpr std::int64_t RATE_THRESHOLDS[] = {5000, 10000, 20000};

    Platform::GameObject* main = nullptr;
    Platform::GameObject* buttonResurgence = nullptr;
    Platform::Text* textScore = nullptr;
    Platform::Text* textRanking = nullptr;
    Platform::ParticleEmitter* particleNewRecord = nullptr;
    /// Home and restart: lower while the revive button stands above them.
    Platform::GameObject* buttonHome = nullptr;
    Platform::GameObject* buttonRestart = nullptr;
    static constexpr float BUTTONS_Y = -640.0f, BUTTONS_Y_ALONE = -440.0f;
    /// The label of textRanking, shown with the place: the two read as one centred line,
    /// label first, in either language.
    Platform::GameObject* rankingLabel = nullptr;
    static constexpr float RANKING_GAP = 20.0f;
    /// Between the place and the hints, which share its line.
    static constexpr float HINTS_GAP = 60.0f;
    /// How many hints the round used, shown on the place's line when there were any.
    Platform::Text* textHints = nullptr;
    /// The "new record" banner shown with the celebration.
    Platform::GameObject* newRecord = nullptr;
    GameEndCallBack _onHomeCallBack = [] {};
    GameEndCallBack _onRestartCallBack = [] {};
    GameEndCallBack _onResurgenceCallBack = [] {};

    /// Shows the screen and books the round score so far into the records.
    void OnShow(bool canResurgence);
    void SetCallBackOnHome(GameEndCallBack callback);
    void SetCallBackOnRestart(GameEndCallBack callback);
    void SetCallBackOnResurgence(GameEndCallBack callback);
    void CallBackOnHome();
    /// Asks for confirmation first; a cancel changes nothing.
    void CallBackOnRestart();
    /// The screen stays until the revival succeeds.
    void CallBackOnResurgence();
    /// Opens the rating page when the all-time total crossed a threshold: at most once.
    void RateCheck(std::int64_t scoreTotalBefore, std::int64_t scoreTotalAfter);
    /// Uploads the records, then shows the player's place today ("100+" off the board); the text
    /// stays empty when a request fails.
    void UpdateRankAndText();
    /// "tarn_game_end_first" while the revival is on offer, else "tarn_game_end_second".
    void LogEventGameDuration(bool canResurgence);

    /// For the headless dump: whether the screen is shown, with the revive button, the new
    /// record, and its score and ranking texts (and the hints text once a round used hints);
    /// null before the first round end.
    static nlohmann::ordered_json DumpState();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Run(const GameEndCallBack& callback);
    void LayOutRanking();
    // Only the latest showing's answer may write the ranking.
    int _rankRequest = 0;
};

class GameEndController final {
public:
    /// Creates "GameEnd" and "BoardPreview" when missing, then shows the screen and the preview.
    static void OnShow(bool canResurgence);
};

}  // namespace Modules::Game::Scripts
