// Paces the frame loop to a target rate. A frame that already took nearly a whole period (vsync
// held it in present, or it was slow) goes on at once, so pacing never stacks a sleep on top of
// the display's own wait and halves the rate; a quicker frame sleeps out the rest.
#pragma once

namespace Platform::Sdl {

class FramePacer final {
public:
    /// 60 in the game; 0 or less means no pacing.
    void SetTargetFrameRate(int framesPerSecond) { _fps = framesPerSecond; }
    int TargetFrameRate() const { return _fps; }
    /// Seconds to sleep after a frame whose work (present included) took frameSeconds.
    double Wait(double frameSeconds) const;

private:
    int _fps = 60;
};

}  // namespace Platform::Sdl
