#include "platform/sdl/FramePacer.h"

namespace Platform::Sdl {

double FramePacer::Wait(double frameSeconds) const {
    if (_fps <= 0) return 0;
    const double period = 1.0 / _fps;
    // Within a tenth of the period counts as a frame the display already paced.
    if (frameSeconds >= period * 0.9) return 0;
    return period - frameSeconds;
}

}  // namespace Platform::Sdl
