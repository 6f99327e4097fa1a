// Every score change goes through IncrScore, so undo is the same path with a negative step; the bar opens the
// treasure only while rising, so an undo back below a level line never passes half-way from beneath.
#include "progress/GameProgress.h"

#include <cmath>
#include <string>

#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "progress/Audio.h"
#include "progress/GameDayBestScore.h"
#include "progress/GameRoundScore.h"
#include "progress/LevelUpController.h"
#include "progress/OpenTreasureController.h"

namespace Main {

namespace {

std::int64_t Truncated(float value) {
    return static_cast<std::int64_t>(std::trunc(value));
}

void ShowAndPlay(Platform::ParticleEmitter* particle, Platform::ClipAnimation* animation) {
    if (particle) {
        particle->gameObject().SetActive(true);
        particle->Play();
    }
    if (animation) animation->Play();
}

void Hide(Platform::ParticleEmitter* particle) {
    if (particle) particle->gameObject().SetActive(false);
}

}  // namespace

void GameProgress::Awake() {
    RegisterInstance(*this);
    roundDate = "0-0";
    startTimestamp = Platform::Clock::Current().UnixSeconds();
    flushTimeout = CELEBRATION_INTERVAL;
    scoreHighest = ScoreManager::GetScoreHighest();
    scoreDayHighest = ScoreManager::GetScoreDayHighest();
    Hide(particleNewRecord);
    Hide(particleBestRecord);
}

void GameProgress::OnDestroy() {
    UnregisterInstance();
}

void GameProgress::Update() {
    // Counted per frame, not per second: the screen runs at 60 frames a second.
    flushTimeout += 0.016666668f;
}

int GameProgress::LevelOf(std::int64_t dayTotal) {
    return static_cast<int>(ScoreManager::CreateScoreDayTotalLevel(dayTotal).at("level"));
}

float GameProgress::FillFor(std::int64_t dayTotal) {
    const auto rec = ScoreManager::CreateScoreDayTotalLevel(dayTotal);
    const std::int64_t line = rec.at("level_line"), next = rec.at("level_line_next");
    if (next == line) return 1.0f;
    const float fill = static_cast<float>(dayTotal - line) / static_cast<float>(next - line);
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

void GameProgress::Initialize() {
    roundDate = ScoreManager::GetCurrentDate();
    dayTotalAtStart = ScoreManager::GetScoreDayTotal();
    roundScoreDayTotal = static_cast<float>(dayTotalAtStart);
    UpdateProgress();
    if (GameRoundScore::instance) GameRoundScore::instance->Initialize();
    if (GameDayBestScore::instance) GameDayBestScore::instance->Initialize();
}

void GameProgress::Resume(const std::string& date, std::int64_t started, std::int64_t dayTotal,
                          std::int64_t score) {
    Initialize();
    roundDate = date;
    startTimestamp = started;
    dayTotalAtStart = dayTotal;
    roundScoreDayTotal = static_cast<float>(dayTotal + score);
    UpdateProgress();
    if (GameRoundScore::instance) GameRoundScore::instance->Resume(score);
    // The day best already counted this round's score where it was higher; show it at once.
    if (GameDayBestScore::instance && score > GameDayBestScore::instance->GetScore())
        GameDayBestScore::instance->Show(score);
}

void GameProgress::UpdateProgress() {
    const auto rec = ScoreManager::CreateScoreDayTotalLevel(Truncated(roundScoreDayTotal));
    trophy1.Set(static_cast<int>(rec.at("level")), false, false);
    trophy2.Set(static_cast<int>(rec.at("level_next")), false, false);
    const std::int64_t line = rec.at("level_line"), next = rec.at("level_line_next");
    // Single precision from the shown value itself, which may lie between two integers.
    float fill = 1.0f;
    if (next != line)
        fill = (roundScoreDayTotal - static_cast<float>(line)) / static_cast<float>(next - line);
    _fill = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
    if (bar) bar->SetFillAmount(_fill);
    if (progressEffect) progressEffect->SetActive(_fill >= 0.1f);
    if (barEffect) barEffect->SetLocalPosition({_fill * BAR_WIDTH - BAR_WIDTH / 2, 0, 0});
    if (particleTreasure) particleTreasure->gameObject().SetActive(trophy2.level > 5);
}

void GameProgress::IncrScore(std::int32_t incrBy) {
    IncrScore(incrBy, (GameRoundScore::instance ? GameRoundScore::instance->GetScore() : 0) + incrBy);
}

void GameProgress::IncrScore(std::int32_t incrBy, std::int64_t round) {
    if (GameRoundScore::instance) GameRoundScore::instance->ShowScore(round);
    if (GameDayBestScore::instance && round > GameDayBestScore::instance->GetScore()) {
        GameDayBestScore::instance->SetScore(round);
        Celebrate(round);
    }
    const float from = roundScoreDayTotal;
    const float to = from + static_cast<float>(incrBy);
    const int before = LevelOf(Truncated(from));
    const int after = LevelOf(Truncated(from) + incrBy);
    const bool rising = incrBy > 0;
    if (Platform::Scene* s = scene()) {
        s->tweens()
            .Value(from, to, TWEEN_SECONDS, [this, rising](float v) { StepBar(v, rising); })
            .SetTarget(this);
    } else {
        StepBar(to, rising);
    }
    if (after <= before) return;
    Platform::Log::Write("Level Up " + std::to_string(before) + " -> " + std::to_string(after));
    // One window for the final level, however many lines the move crossed.
    if (Platform::Scene* s = scene())
        s->timers().After(
            LEVEL_UP_DELAY, [after] { Modules::LevelUp::Scripts::LevelUpController::OnShow(after); }, this);
}

void GameProgress::Celebrate(std::int64_t roundScore) {
    // A day without an earlier best has nothing to beat: no celebration, even for a new record.
    if (flushTimeout <= CELEBRATION_INTERVAL || scoreDayHighest == 0) return;
    flushTimeout = 0;
    Audio::PlayAudio(AUDIO_LIST::NEW_SCORE);
    if (roundScore > scoreHighest)
        ShowAndPlay(particleNewRecord, animationNewRecord);
    else
        ShowAndPlay(particleBestRecord, animationBestRecord);
    if (Platform::Scene* s = scene())
        s->timers().After(
            CELEBRATION_SECONDS,
            [this] {
                Hide(particleNewRecord);
                Hide(particleBestRecord);
            },
            this);
}

void GameProgress::StepBar(float value, bool rising) {
    const float previous = _fill;
    roundScoreDayTotal = value;
    UpdateProgress();
    // Only a rising bar opens the treasure: an undo that drops back below a level line would
    // otherwise pass the half-way point of the level beneath from below.
    if (!rising || previous >= 0.5f || _fill < 0.5f || trophy2.level <= 5) return;
    ShowAndPlay(particleTreasure, animationTreasure);
    const auto next = ScoreManager::CreateScoreDayTotalLevel(Truncated(roundScoreDayTotal)).at("level_next");
    Modules::OpenTreasure::Scripts::OpenTreasureController::OnShow(static_cast<int>(next));
}

}  // namespace Main
