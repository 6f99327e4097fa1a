// Frame time bookkeeping for the game-time clock.
#include "engine/GameClock.h"

#include <algorithm>

namespace Platform {

void GameClock::Advance(double realSeconds) {
    const double real = std::clamp(realSeconds, 0.0, static_cast<double>(_maxDeltaTime));
    _unscaledDeltaTime = static_cast<float>(real);
    _deltaTime = static_cast<float>(real * _timeScale);
    _unscaledTime += real;
    _time += real * _timeScale;
    ++_frameCount;
}

}  // namespace Platform
