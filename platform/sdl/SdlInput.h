// Turns SDL's events into what the engine acts on between frames: pointer presses, drags and
// releases in window pixels (the mouse, or one finger at a time unless multi-touch is on), the
// back key (Escape, or Android's back key), typed UTF-8 text and editing keys, the console
// toggle, resizes and the request to close.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Sdl {

enum class PointerPhase { DOWN, MOVE, UP };
enum class EditKey { BACKSPACE, DELETE, LEFT, RIGHT, HOME, END, ENTER };

struct PointerInput {
    PointerPhase phase;
    float x, y;       // window pixels
    std::int64_t id;  // -1 the mouse, else the finger
};

/// Everything that arrived since the last frame, in arrival order per kind.
struct InputBatch {
    std::vector<PointerInput> pointers;
    std::vector<EditKey> editKeys;
    /// The game's keys by name ("1", "left", "enter", "r", ...), as InputRouter::QueueGameKey takes them.
    std::vector<std::string> gameKeys;
    /// The last place the mouse hovered without a button held, in window pixels.
    std::optional<std::pair<float, float>> hover;
    std::string text;
    /// The input method's composition as last told (empty: it ended), after the text above.
    std::optional<std::string> composition;
    std::size_t compositionCursor = 0;
    int backPresses = 0;
    bool toggleConsole = false;
    bool resized = false;
    bool quit = false;

    void Clear() { *this = InputBatch(); }
};

class SdlInput final {
public:
    /// pixelsPerPoint converts mouse positions (points) to pixels; width/height are the drawable
    /// size in pixels, for touches (SDL gives those from 0 to 1).
    void SetWindowMetrics(float pixelsPerPoint, int widthPixels, int heightPixels);
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    /// Reads every pending SDL event into the batch.
    void Pump(InputBatch& batch);
    /// Translates one event; exposed so tests can feed events directly.
    void Translate(const SDL_Event& event, InputBatch& batch);

private:
    void TranslateTouch(const SDL_TouchFingerEvent& touch, Uint32 type, InputBatch& batch);

    float _pixelsPerPoint = 1;
    int _width = 540, _height = 960;
    bool _multiTouch = true;
    bool _mouseDown = false;
    float _mouseX = 0, _mouseY = 0;  // pixels, the last place the held mouse was seen
    std::int64_t _primaryFinger = 0;
    bool _fingerDown = false;
};

}  // namespace Platform::Sdl
