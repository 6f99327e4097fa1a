// The engine on SDL: one object that owns the display, the text cache, the generated art, the
// renderer, input and the scene, and runs frames. A window run paces itself to the target frame
// rate and stops when asked to quit; a headless run is stepped from outside, one fixed frame at
// a time, as fast as the machine allows. Closing (the window's close button, or a signal caught by
// CloseSignals) runs the close handler once, on the frame thread, and then quits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DebugConsole.h"
#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlArtLibrary.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TtfTextMetrics.h"

namespace Platform::Sdl {

class SdlEngine final {
public:
    struct Options {
        bool headless = false;
        int width = SdlDisplay::DEFAULT_WIDTH;  // points in a window, pixels headless
        int height = SdlDisplay::DEFAULT_HEIGHT;
        std::string title = "Cubrik";
        bool vsync = true;
        /// Headless, false draws only for a screenshot; the frames between still advance what
        /// drawing advances, so a screenshot comes out the same either way.
        bool drawUnseenFrames = true;
        /// The font face to draw text with; looked up through fontconfig when not given.
        std::optional<FontFace> font;
    };
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    /// Null, with `error` set, when SDL, the display or the font cannot be had. A missing font
    /// is not fatal: text is then skipped with one log line.
    static std::unique_ptr<SdlEngine> Start(const Options& options, std::string& error);
    ~SdlEngine();
    SdlEngine(const SdlEngine&) = delete;
    SdlEngine& operator=(const SdlEngine&) = delete;

    Scene& scene() { return *_scene; }
    ApplicationControl& application() { return *_application; }
    SdlArtLibrary& art() { return *_art; }
    SdlDisplay& display() { return *_display; }
    TextCache* text() { return _text.get(); }
    bool headless() const { return _display->Headless(); }

    /// One frame of `seconds` game time (usually 1/60 s): input, update, drawing, present (headless
    /// without drawUnseenFrames, only what drawing would advance).
    void Frame(double seconds);
    /// The window loop: paced frames until the application quits. Returns the exit status.
    int Run();
    /// Draws the current state without advancing it and writes it as PNG.
    bool Screenshot(const std::string& path, std::string& error);

    /// The on-screen debug console to draw while it is visible (owned by the caller; null for
    /// none); F1 toggles it where it is enabled.
    void SetConsole(DebugConsole* console) { _console = console; }

    /// What closing does before the run quits (the game saves, as on the back key); called once,
    /// at the start of the frame that sees the close. Unset, closing only quits.
    void SetCloseHandler(std::function<void()> handler) { _onClose = std::move(handler); }
    /// True once the game was closed; the frame that closed it was the last one asked for.
    bool Closed() const { return _closed; }

    /// CPU time (this thread's) of the last frame's update and drawing, in milliseconds.
    double updateMilliseconds() const { return _updateMs; }
    double drawMilliseconds() const { return _drawMs; }
    const DrawList& drawList() const { return _list; }
    const SdlRenderer& renderer() const { return *_renderer; }

private:
    SdlEngine() = default;
    void PumpInput();
    void SyncWindowSize();
    void Draw();
    void Keep();
    void PrepareArt();
    void Close(const std::string& why);
    int FingerSlot(std::int64_t finger, bool release);

    std::unique_ptr<SdlRuntime> _runtime;
    std::unique_ptr<SdlDisplay> _display;
    std::unique_ptr<TextCache> _text;
    std::unique_ptr<TtfTextMetrics> _metrics;
    std::unique_ptr<SdlArtLibrary> _art;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<Scene> _scene;
    FramePacer _pacer;
    std::unique_ptr<SdlApplication> _application;
    SdlInput _input;
    InputBatch _batch;
    DrawList _list;
    std::map<std::int64_t, int> _fingerSlots;
    DebugConsole* _console = nullptr;
    std::function<void()> _onClose;
    bool _closed = false;
    bool _textInputOn = false;
    bool _drawUnseenFrames = true;
    double _updateMs = 0, _drawMs = 0;
    static constexpr int ART_SETTLE_FRAMES = 8;
    int _artWidth = -1, _artHeight = -1, _artSteadyFrames = 0;
    bool _artPainted = false;
};

}  // namespace Platform::Sdl
