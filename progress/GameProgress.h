// The round's level progress on the game screen and the one entry point for every score change
// of a round: the scoring step adds a move's points here, undo takes them back. It forwards each
// change to the score displays, celebrates a new day best (at most once a minute), fills the bar
// between the trophies of today's level and the next, opens a treasure at the half-way point of
// the higher levels and the level-up window when a level is completed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "progress/ScoreManager.h"
#include "progress/TrophySlot.h"

namespace Platform {
class ClipAnimation;
class GameObject;
class Image;
class ParticleEmitter;
}  // namespace Platform

namespace Main {

class GameProgress final : public Platform::Component, public Platform::SceneSingleton<GameProgress> {
public:
    /// The bar's width in reference units; the marker rides from -346 to +346.
    static constexpr float BAR_WIDTH = 692.0f;
    static constexpr float TWEEN_SECONDS = 1.0f;
    static constexpr double LEVEL_UP_DELAY = 0.5;
    static constexpr double CELEBRATION_SECONDS = 3.0;
    /// In sixtieths of a second, counted per frame.
    static constexpr float CELEBRATION_INTERVAL = 60.0f;

    /// Glow on the bar, shown once the bar is at least a tenth full.
    Platform::GameObject* progressEffect = nullptr;
    /// The marker at the bar's end.
    Platform::GameObject* barEffect = nullptr;
    Platform::Image* bar = nullptr;
    /// Today's level and the next one.
    TrophySlot trophy1;
    TrophySlot trophy2;
    Platform::ParticleEmitter* particleTreasure = nullptr;
    Platform::ClipAnimation* animationTreasure = nullptr;
    Platform::ParticleEmitter* particleNewRecord = nullptr;
    Platform::ClipAnimation* animationNewRecord = nullptr;
    Platform::ParticleEmitter* particleBestRecord = nullptr;
    Platform::ClipAnimation* animationBestRecord = nullptr;

    /// The day key of the round's start; "0-0" until the first round starts.
    std::string roundDate = "0-0";
    /// The day total as the bar shows it: the stored day total at the round's start plus the
    /// round's score, following the tweens.
    float roundScoreDayTotal = 0;
    /// Unix seconds (UTC) when this object was made; the round's duration counts from here.
    std::int64_t startTimestamp = 0;
    /// The bests read when this object was made.
    std::int64_t scoreDayHighest = 0;
    std::int64_t scoreHighest = 0;
    /// The stored day total when the round started; the bar shows it plus the round's score.
    std::int64_t dayTotalAtStart = 0;
    /// Sixtieths of a second since the last celebration, counted per frame; starts at 60.
    float flushTimeout = 60;

    /// A new round: its day, the day total so far, the bar, and both score displays.
    void Initialize();
    /// A round kept over a relaunch, as it stood: its day, start (Unix seconds), the day total
    /// at its start and its score; no level-up, treasure or celebration is shown again.
    void Resume(const std::string& date, std::int64_t started, std::int64_t dayTotal, std::int64_t score);
    /// A scoring move's points, or minus an undone move's points; roundScore is the round's
    /// score after the move, which the round display counts to and the day best is held against.
    void IncrScore(std::int32_t incrBy, std::int64_t roundScore);
    /// The same without a round to read: the round display's score moves by incrBy.
    void IncrScore(std::int32_t incrBy);
    /// Trophies, fill, glow, marker and treasure for roundScoreDayTotal.
    void UpdateProgress();
    /// The bar's fill, 0..1 (kept also when no bar image is attached).
    float BarFill() const { return _fill; }

    /// The bar's fill for a day total: 0..1 between the level's lines, full at level 50.
    static float FillFor(std::int64_t dayTotal);
    static int LevelOf(std::int64_t dayTotal);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Celebrate(std::int64_t roundScore);
    void StepBar(float value, bool rising);

    float _fill = 0;
};

}  // namespace Main
