// Paces the frame loop to a target rate when vsync does not (no vsync, or a target below the
// display's rate). Deadlines advance by whole periods so rounding never drifts the rate, and a
// loop that fell far behind starts afresh instead of racing to catch up.
#pragma once

namespace Platform::Sdl {

class FramePacer final {
public:
    /// 60 in the game; 0 or less means no pacing.
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return _fps; }
    /// Call when a frame's work is done, with the time in seconds; returns how long to wait.
    double FrameDone(double nowSeconds);

private:
    int _fps = 60;
    bool _started = false;
    double _deadline = 0;
};

}  // namespace Platform::Sdl
