// Application control for the SDL build: the frame rate goes to the loop's pacer, the platform
// comes from SDL, and quitting ends the loop after the current frame.
#pragma once

#include "platform/ApplicationControl.h"
#include "platform/sdl/FramePacer.h"

namespace Platform::Sdl {

class SdlApplication final : public ApplicationControl {
public:
    SdlApplication(FramePacer& pacer, bool headless) : _pacer(pacer), _headless(headless) {}
    void SetTargetFrameRate(int framesPerSecond) override { _pacer.SetTargetFrameRate(framesPerSecond); }
    int TargetFrameRate() const override { return _pacer.TargetFrameRate(); }
    void SetMultiTouchEnabled(bool enabled) override { _multiTouch = enabled; }
    bool MultiTouchEnabled() const override { return _multiTouch; }
    RuntimePlatform Platform() const override;
    void Quit() override { _quit = true; }
    bool QuitRequested() const override { return _quit; }

private:
    FramePacer& _pacer;
    bool _headless;
    bool _multiTouch = true;
    bool _quit = false;
};

}  // namespace Platform::Sdl
