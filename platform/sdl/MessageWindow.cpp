// Drawn at the window's pixel density so the text is sharp on a high-density screen; SDL's video and
// SDL_ttf are started here only if nobody has, and stopped again, since this runs before the engine.
#include "platform/sdl/MessageWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "platform/art/Palette.h"
#include "platform/sdl/CloseSignals.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/TextCache.h"

namespace Platform::Sdl {

namespace {

constexpr int WIDTH = 520;  // points; the height follows the text
// Only the height the window opens with; Show replaces it once Draw has measured the text.
constexpr int HEIGHT = 300;
constexpr int MARGIN = 28;
constexpr int GAP = 18;
constexpr int BUTTON_WIDTH = 160, BUTTON_HEIGHT = 52;

void SetColour(SDL_Renderer* renderer, Art::Rgba colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
}

// A missing run or texture draws nothing. The colour is set before every copy because SDL keeps it
// on the texture, and a run drawn again may need another one.
void Blit(SDL_Renderer* renderer, const TextRun* run, int x, int y, Art::Rgba colour) {
    if (!run || !run->texture) return;
    SDL_SetTextureColorMod(run->texture, colour.r, colour.g, colour.b);
    const SDL_Rect to{x, y, run->width, run->height};
    SDL_RenderCopy(renderer, run->texture, nullptr, &to);
}

/// Starts an SDL part for this window alone when it is not running yet, and stops it after.
class Started final {
public:
    // Notes which parts it started itself, so that the destructor leaves alone those that were
    // already running. SDL_ttf is not tried once video has failed.
    Started() {
        _video = !SDL_WasInit(SDL_INIT_VIDEO);
        if (_video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _video = _failed = true;
        _ttf = !_failed && !TTF_WasInit();
        // A part that did not start must not be stopped, so _ttf is cleared again.
        if (_ttf && TTF_Init() != 0) _ttf = false, _failed = true;
    }
    // Stops the parts in the reverse of the order they were started in.
    ~Started() {
        if (_ttf) TTF_Quit();
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ok() const { return !_failed; }

private:
    bool _video = false, _ttf = false, _failed = false;
};

// What Draw finds out and Show and InButton need afterwards: scale is pixels per point, button is
// in pixels, neededHeight is in points.
struct Layout {
    float scale = 1;
    SDL_Rect button{};
    int neededHeight = HEIGHT;
};

// Lays out and paints the whole window from its current size, filling layout on the way, so mouse
// positions have to be tested after a Draw.
void Draw(SDL_Renderer* renderer, TextCache& text, const std::string& title, const std::string& body,
          Layout& layout, bool pressed) {
    using Art::Palette;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // Taken from the width, which Show keeps at WIDTH points while the height changes. An output
    // 1040 pixels wide gives 2.
    const float k = layout.scale = static_cast<float>(w) / WIDTH;
    // Points to the nearest whole pixel: at a scale of 1.5, 19 points are 28.5 and become 29.
    auto px = [k](int points) { return static_cast<int>(points * k + 0.5f); };
    SetColour(renderer, Palette::SKY_TOP);
    SDL_RenderClear(renderer);
    const SDL_Rect panel{px(12), px(12), w - px(24), h - px(24)};
    SetColour(renderer, Palette::CREAM_RIM);
    SDL_RenderFillRect(renderer, &panel);
    // Three points smaller on each side, which leaves the first rectangle showing as a rim.
    const SDL_Rect inner{panel.x + px(3), panel.y + px(3), panel.w - px(6), panel.h - px(6)};
    SetColour(renderer, Palette::CREAM);
    SDL_RenderFillRect(renderer, &inner);

    const int wrap = w - 2 * px(MARGIN);
    const TextRun* heading = text.Get(title, px(26), wrap, TextAlign::CENTER, true);
    const TextRun* lines = text.Get(body, px(19), wrap, TextAlign::CENTER);
    int y = px(MARGIN);
    if (heading) {
        Blit(renderer, heading, (w - heading->width) / 2, y, Palette::INK);
        y += heading->height + px(GAP / 2);
    }
    if (lines) {
        Blit(renderer, lines, px(MARGIN), y, Palette::INK);
        y += lines->height;
    }
    // The height the text needs, in points: the caller fits the window to it.
    layout.neededHeight = static_cast<int>((y + px(GAP) + px(BUTTON_HEIGHT) + px(MARGIN)) / k + 0.5f);

    // The button sits at the bottom margin but never closer than GAP to the text. At scale 1 with
    // y = 150 and a height of 300 that is max(168, 220) = 220; the needed height is 248, and at
    // that height both values are 168.
    layout.button = {(w - px(BUTTON_WIDTH)) / 2, std::max(y + px(GAP), h - px(MARGIN) - px(BUTTON_HEIGHT)),
                     px(BUTTON_WIDTH), px(BUTTON_HEIGHT)};
    SetColour(renderer, pressed ? Palette::HONEY_DEEP : Palette::HONEY);
    SDL_RenderFillRect(renderer, &layout.button);
    if (const TextRun* ok = text.Get("OK", px(24), 0, TextAlign::LEFT, true))
        Blit(renderer, ok, layout.button.x + (layout.button.w - ok->width) / 2,
             layout.button.y + (layout.button.h - ok->height) / 2,
             pressed ? Palette::LABEL_DOWN : Palette::LABEL);
    SDL_RenderPresent(renderer);
}

// The mouse position comes in window points while the button is in pixels: at a scale of 2, x =
// 260 is tested as 520.
bool InButton(const Layout& layout, int xPoints, int yPoints) {
    const SDL_Point p{static_cast<int>(xPoints * layout.scale), static_cast<int>(yPoints * layout.scale)};
    return SDL_PointInRect(&p, &layout.button);
}

}  // namespace

// Blocks until the message is dismissed or a close signal arrives. False means the window could
// not be put up, so the caller knows the message was not shown.
bool MessageWindow::Show(const std::string& title, const std::string& text) {
    const auto face = FontLocator::FindLatinAndChinese();
    if (!face) return false;
    // Declared before the window and the renderer so that it is destroyed after them; SDL must
    // still be running when they go.
    const Started started;
    if (!started.Ok()) return false;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                         SDL_WINDOW_ALLOW_HIGHDPI),
        &SDL_DestroyWindow);
    if (!window) return false;
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        SDL_CreateRenderer(window.get(), -1, 0), &SDL_DestroyRenderer);
    if (!renderer) return false;
    SDL_RaiseWindow(window.get());
    {
        // Built on the renderer, so it lives in an inner scope that ends before the renderer is
        // destroyed.
        TextCache cache(renderer.get(), *face);
        Layout layout;
        bool pressed = false, open = true;
        while (open && !CloseSignals::Raised()) {
            Draw(renderer.get(), cache, title, text, layout, pressed);
            int w = 0, h = 0;
            SDL_GetWindowSize(window.get(), &w, &h);
            // The text's height is known only after a Draw. On a mismatch the window is resized,
            // centred again and redrawn before events are read, so clicks meet the button where it
            // now stands.
            if (h != layout.neededHeight) {
                SDL_SetWindowSize(window.get(), WIDTH, layout.neededHeight);
                SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
                continue;
            }
            SDL_Event e;
            // The time-out brings the loop back to CloseSignals at least every 100 ms, even when
            // no event comes.
            if (!SDL_WaitEventTimeout(&e, 100)) continue;
            // Handles the event already fetched, then empties the queue, so a burst of events
            // costs one redraw.
            do {
                switch (e.type) {
                    case SDL_QUIT:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                        break;
                    case SDL_KEYDOWN:
                        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                            e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_SPACE ||
                            e.key.keysym.sym == SDLK_AC_BACK)
                            open = false;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        // A press elsewhere leaves pressed false, so sliding onto the button and
                        // letting go there does not close the window.
                        pressed = InButton(layout, e.button.x, e.button.y);
                        break;
                    case SDL_MOUSEBUTTONUP:
                        // Closes only if both press and release were on the button; moving off
                        // before letting go cancels the click.
                        if (pressed && InButton(layout, e.button.x, e.button.y)) open = false;
                        pressed = false;
                        break;
                }
            } while (open && SDL_PollEvent(&e));
        }
    }
    // Reached however the window was closed, by a signal too; the caller has to ask CloseSignals
    // to tell the difference.
    return true;
}

}  // namespace Platform::Sdl
