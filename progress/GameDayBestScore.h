// Today's best round on the game screen: the day key and the best score of the day, which follows
// the round score as soon as the round beats it, counting up like the round score. Each new day
// best also asks the two rank notices whether it moves the player up on today's boards.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Main {

class GameDayBestScore final : public Platform::Component, public Platform::SceneSingleton<GameDayBestScore> {
public:
    static constexpr float COUNT_UP_SECONDS = 1.0f;

    /// Pulsed on every change; may be null.
    Platform::GameObject* updateEffect = nullptr;
    Platform::Text* textDate = nullptr;
    Platform::Text* textScore = nullptr;
    /// The day best as shown now (the round's score once it passed the stored one).
    std::int64_t score = 0;

    /// A new round: the notices' ranks, today's key and the stored day best.
    void Initialize();
    /// A new day best: count up to it and check both boards.
    void SetScore(std::int64_t newScore);
    /// The best as a continued round left it, shown at once.
    void Show(std::int64_t best);
    std::int64_t GetScore() const { return score; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetText(std::int64_t value);
};

}  // namespace Main
