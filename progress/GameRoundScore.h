// The round's score display on the game screen: the authoritative round score and a text that
// counts up to it over a second after every scoring move. One lives on each game screen and
// registers itself as instance; the game-end screen reads `score` as the round's final score.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Main {

class GameRoundScore final : public Platform::Component, public Platform::SceneSingleton<GameRoundScore> {
public:
    static constexpr float COUNT_UP_SECONDS = 1.0f;

    /// Played (a short pulse) on every change; may be null.
    Platform::GameObject* updateEffect = nullptr;
    Platform::Text* textScore = nullptr;
    /// The round score; updated at once while the text still counts up.
    std::int64_t score = 0;

    /// A new round: score 0 and the text "0".
    void Initialize();
    /// A round continued after a relaunch: its score, shown at once.
    void Resume(std::int64_t roundScore);
    /// incrBy is negative when a move is undone. The text tweens from the old to the new score.
    void IncrScore(std::int32_t incrBy);
    /// The round's score after a move: the text tweens from the old to it.
    void ShowScore(std::int64_t roundScore);
    std::int64_t GetScore() const { return score; }

    /// The text shown for a tweened value: rounded to the nearest integer, halves to even.
    static std::int64_t RoundTweened(float value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetText(std::int64_t value);
    void PlayEffect();
};

}  // namespace Main
