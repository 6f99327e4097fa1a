// What the browser tests and the bench read from the running page, through functions its script
// can call: the scene snapshot the headless dump writes (texts, positions, the game's sections),
// where an object stands and the path of a tray drag, both in the page's CSS pixels, so a test can
// touch them with real input; the hint shown, and the timing of the hint's planner on the page.
#pragma once

#include <memory>

namespace Platform::Sdl {
class SdlEngine;
class SdlScriptTarget;
}  // namespace Platform::Sdl

namespace Cubrik {

class WebAutomation final {
public:
    explicit WebAutomation(Platform::Sdl::SdlEngine& engine);
    ~WebAutomation();
    WebAutomation(const WebAutomation&) = delete;
    WebAutomation& operator=(const WebAutomation&) = delete;

    /// The live instance the script's calls reach; null when there is none.
    static WebAutomation* instance;

    Platform::Sdl::SdlEngine& engine;
    std::unique_ptr<Platform::Sdl::SdlScriptTarget> target;
};

}  // namespace Cubrik
