// Losing the focus mid-drag never brings the button's release, so the press is ended here; hover moves are
// dropped, and without multi-touch the first finger down owns the pointer until it lifts.
#include "platform/sdl/SdlInput.h"

#include <algorithm>

namespace Platform::Sdl {

namespace {

/// The game's name of a key, or null for keys it does not play with. Held arrows and Tab repeat; the
/// others act once a press.
const char* GameKeyName(SDL_Keycode key, Uint16 modifiers, bool repeat) {
    switch (key) {
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_TAB:
            return (modifiers & KMOD_SHIFT) ? "shift+tab" : "tab";
        default:
            break;
    }
    if (repeat) return nullptr;
    switch (key) {
        case SDLK_1:
        case SDLK_KP_1:
            return "1";
        case SDLK_2:
        case SDLK_KP_2:
            return "2";
        case SDLK_3:
        case SDLK_KP_3:
            return "3";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_SPACE:
            return "space";
        case SDLK_r:
            return "r";
        case SDLK_s:
            return "s";
        case SDLK_u:
            return "u";
        case SDLK_h:
            return "h";
        default:
            return nullptr;
    }
}

}  // namespace

// Set these before translating events: until then the mouse scale is 1 and touches map onto 540 by
// 960. At 2 pixels per point, a click at (100, 50) is queued as (200, 100).
void SdlInput::SetWindowMetrics(float pixelsPerPoint, int widthPixels, int heightPixels) {
    _pixelsPerPoint = pixelsPerPoint;
    _width = widthPixels;
    _height = heightPixels;
}

// Appends to the batch and never clears it, so the caller empties it between frames or old presses
// would be acted on again.
void SdlInput::Pump(InputBatch& batch) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, batch);
}

void SdlInput::Translate(const SDL_Event& e, InputBatch& batch) {
    const float k = _pixelsPerPoint;
    switch (e.type) {
        case SDL_QUIT:
            batch.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                batch.resized = true;
            // Switching away mid-drag never delivers the button's release; end the press here
            // so nothing stays held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _mouseDown) {
                _mouseDown = false;
                batch.pointers.push_back({PointerPhase::UP, _mouseX, _mouseY, -1});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || _mouseDown)
                break;
            _mouseDown = true;
            _mouseX = e.button.x * k, _mouseY = e.button.y * k;
            batch.pointers.push_back({PointerPhase::DOWN, _mouseX, _mouseY, -1});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // A hover keeps only its last place: it moves a lifted piece's preview, once a frame.
            if (!_mouseDown) {
                batch.hover = std::make_pair(e.motion.x * k, e.motion.y * k);
                break;
            }
            _mouseX = e.motion.x * k, _mouseY = e.motion.y * k;
            batch.pointers.push_back({PointerPhase::MOVE, _mouseX, _mouseY, -1});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !_mouseDown || e.button.which == SDL_TOUCH_MOUSEID)
                break;
            _mouseDown = false;
            batch.pointers.push_back({PointerPhase::UP, e.button.x * k, e.button.y * k, -1});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            TranslateTouch(e.tfinger, e.type, batch);
            break;
        case SDL_TEXTINPUT:
            batch.text += e.text.text;
            // Typed text ends a composition told before it.
            batch.composition.reset();
            break;
        case SDL_TEXTEDITING:
            batch.composition = e.edit.text;
            batch.compositionCursor = static_cast<std::size_t>(std::max(e.edit.start, 0));
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) ++batch.backPresses;
            if (key == SDLK_F1 && !e.key.repeat) batch.toggleConsole = true;
            if (key == SDLK_BACKSPACE) batch.editKeys.push_back(EditKey::BACKSPACE);
            if (key == SDLK_DELETE) batch.editKeys.push_back(EditKey::DELETE);
            if (key == SDLK_LEFT) batch.editKeys.push_back(EditKey::LEFT);
            if (key == SDLK_RIGHT) batch.editKeys.push_back(EditKey::RIGHT);
            if (key == SDLK_HOME) batch.editKeys.push_back(EditKey::HOME);
            if (key == SDLK_END) batch.editKeys.push_back(EditKey::END);
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) batch.editKeys.push_back(EditKey::ENTER);
            if (const char* name = GameKeyName(key, e.key.keysym.mod, e.key.repeat != 0))
                batch.gameKeys.emplace_back(name);
            break;
        }
        default:
            break;
    }
}

void SdlInput::TranslateTouch(const SDL_TouchFingerEvent& t, Uint32 type, InputBatch& batch) {
    const std::int64_t id = static_cast<std::int64_t>(t.fingerId);
    if (!_multiTouch) {
        // One finger owns the pointer from its press to its release; others are ignored.
        if (type == SDL_FINGERDOWN) {
            if (_fingerDown) return;
            _fingerDown = true;
            _primaryFinger = id;
        } else if (!_fingerDown || id != _primaryFinger) {
            return;
        }
        // Ownership ends here, but the release itself is still queued below. The next finger down
        // can then become the primary one.
        if (type == SDL_FINGERUP) _fingerDown = false;
    }
    const PointerPhase phase = type == SDL_FINGERDOWN ? PointerPhase::DOWN
                               : type == SDL_FINGERUP ? PointerPhase::UP
                                                      : PointerPhase::MOVE;
    // Touch positions are fractions of the window: 0.5 across a 540 pixel width gives 270.
    batch.pointers.push_back({phase, t.x * _width, t.y * _height, id});
}

}  // namespace Platform::Sdl
