// Application control as the game sees it: the frame rate it asks for, whether several fingers
// count, which kind of device it runs on, and the request to quit. The window build answers from
// SDL (platform/sdl/SdlApplication); tests and tools use PlainApplicationControl.
#pragma once

namespace Platform {

enum class RuntimePlatform { LINUX, WINDOWS, MAC, ANDROID, IOS, HEADLESS };

class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;
    /// Frames per second the loop paces to (60 in the game); 0 or less leaves pacing to vsync.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;
    /// Off: only the first finger down is a pointer; further fingers are ignored until it lifts.
    virtual void SetMultiTouchEnabled(bool enabled) = 0;
    virtual bool MultiTouchEnabled() const = 0;
    virtual RuntimePlatform Platform() const = 0;
    /// Ends the run after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

/// Remembers what it is told; for tests and runs without a window.
class PlainApplicationControl final : public ApplicationControl {
public:
    explicit PlainApplicationControl(RuntimePlatform platform = RuntimePlatform::HEADLESS)
        : _platform(platform) {}
    void SetTargetFrameRate(int framesPerSecond) override { _frameRate = framesPerSecond; }
    int TargetFrameRate() const override { return _frameRate; }
    void SetMultiTouchEnabled(bool enabled) override { _multiTouch = enabled; }
    bool MultiTouchEnabled() const override { return _multiTouch; }
    RuntimePlatform Platform() const override { return _platform; }
    void Quit() override { _quit = true; }
    bool QuitRequested() const override { return _quit; }

private:
    RuntimePlatform _platform;
    int _frameRate = 60;
    bool _multiTouch = true;
    bool _quit = false;
};

}  // namespace Platform
