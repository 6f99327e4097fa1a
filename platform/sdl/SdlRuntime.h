// Starts and stops the SDL libraries the engine uses (video and events, SDL2_ttf, SDL2_image's
// PNG support) once per process. Headless runs pick SDL's dummy video driver so no display is
// needed.
#pragma once

#include <memory>
#include <string>

namespace Platform::Sdl {

class SdlRuntime final {
public:
    /// Null and `error` set when a library cannot start.
    static std::unique_ptr<SdlRuntime> Start(bool headless, std::string& error);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

private:
    SdlRuntime() = default;
    bool _sdl = false, _ttf = false, _img = false;
};

}  // namespace Platform::Sdl
