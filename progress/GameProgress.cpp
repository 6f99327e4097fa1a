#include "progress/GameProgress.h"

#include "platform/Clock.h"
#include "progress/GameRoundScore.h"
#include "progress/ScoreManager.h"

namespace Main {

void GameProgress::Awake() {
    instance = this;
    roundDate = "0-0";
    startTimestamp = Platform::Clock::Current().UnixSeconds();
    flushTimeout = 60;
    scoreHighest = ScoreManager::GetScoreHighest();
    scoreDayHighest = ScoreManager::GetScoreDayHighest();
}

void GameProgress::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameProgress::Update() {
    // Counted per frame, not per second: the screen runs at 60 frames a second.
    flushTimeout += 0.016666668f;
}

void GameProgress::Initialize() {
    roundDate = ScoreManager::GetCurrentDate();
    roundScoreDayTotal = static_cast<float>(ScoreManager::GetScoreDayTotal());
    if (GameRoundScore::instance) GameRoundScore::instance->Initialize();
}

void GameProgress::IncrScore(std::int32_t incrBy) {
    if (GameRoundScore::instance) GameRoundScore::instance->IncrScore(incrBy);
    roundScoreDayTotal += static_cast<float>(incrBy);
}

}  // namespace Main
