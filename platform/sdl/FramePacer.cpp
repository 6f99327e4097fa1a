// Returns how long to sleep, not the sleep itself, so the loop decides and the rule can be tested; within a
// tenth of the period a frame counts as paced by the display already.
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
