// The game-time clock. The frame loop feeds it the real time of each frame; everything that
// animates or waits (tweens, timers, scripts) reads the scaled frame time from here, so tests and
// the headless driver can step the game in exact 1/60 s frames.
#pragma once

#include <cstdint>

namespace Platform {

class GameClock final {
public:
    /// Starts a frame that took realSeconds (usually 1/60 s). Long stalls are capped at
    /// maxDeltaTime so a debugger pause does not fling every tween to its end.
    void Advance(double realSeconds);

    /// Scaled seconds of the current frame (0 while paused by a time scale of 0).
    float deltaTime() const { return _deltaTime; }
    /// Real seconds of the current frame, capped, ignoring the time scale.
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    /// Scaled seconds since the clock started.
    double time() const { return _time; }
    double unscaledTime() const { return _unscaledTime; }
    std::uint64_t frameCount() const { return _frameCount; }

    /// 1 is real time, 0.5 half speed, 0 stops game time; negative values count as 0.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    float timeScale() const { return _timeScale; }
    /// Longest frame the clock accepts, in seconds (default 0.1).
    void SetMaxDeltaTime(float seconds) { _maxDeltaTime = seconds; }

private:
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    std::uint64_t _frameCount = 0;
    float _timeScale = 1.0f;
    float _maxDeltaTime = 0.1f;
};

}  // namespace Platform
