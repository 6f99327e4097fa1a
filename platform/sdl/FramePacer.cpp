#include "platform/sdl/FramePacer.h"

namespace Platform::Sdl {

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    _fps = framesPerSecond;
    _started = false;
}

double FramePacer::FrameDone(double now) {
    if (_fps <= 0) return 0;
    const double period = 1.0 / _fps;
    if (!_started) {
        _started = true;
        _deadline = now;
    }
    _deadline += period;
    if (_deadline < now - period) _deadline = now;
    return _deadline > now ? _deadline - now : 0;
}

}  // namespace Platform::Sdl
