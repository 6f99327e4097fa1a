// The score pop-up: every drop shows its points above the board, rising and fading out. One
// pop-up is shared by all rounds; a new score restarts it.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

class ScoreTips final : public Platform::Component, public Platform::SceneSingleton<ScoreTips> {
public:
    static inline ScoreTips*& Instance = instance;

    Platform::Text* scoreText = nullptr;
    Platform::Image* image = nullptr;

    /// Shows score (points of the move) and animates it: up 5 units in 1 s, fade after 0.3 s.
    void InitScore(int score);
    const Platform::Vector3& originPos() const { return _originPos; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Vector3 _originPos;
};
