// An extra history entry catches the back button and is put back after each press; sound pauses while the
// page is hidden and resumes on a gesture the browser counts, and pagehide counts as hiding.
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

namespace Platform::Web {

namespace {

std::function<void()> backHandler;
std::function<void()> hiddenHandler;

std::string TakeString(char* text) {
    std::string s(text ? text : "");
    std::free(text);
    return s;
}

EM_JS(char*, cubrik_page_string, (int which), {
    const search = window.location.search;
    const text = which == 0 ? search.substring(search.startsWith("?") ? 1 : 0) : window.location.origin;
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
});

// A history entry of our own sits above the page's, so the back button lands on it (popstate)
// instead of leaving; it is put back after each press until the game leaves. A reload keeps it.
EM_JS(void, cubrik_page_catch_back, (), {
    const mark = {cubrik : "back"};
    if (!(history.state && history.state.cubrik == "back")) history.pushState(mark, "");
    window.addEventListener(
        "popstate", function() {
            if (Module.cubrikLeaving) return;
            history.pushState(mark, "");
            _cubrik_page_back();
        });
});

EM_JS(void, cubrik_page_watch_hidden, (), {
    const audio = function(on) {
        const context = Module.cubrikAudioContext;
        if (!context) return;
        if (on && context.state == "suspended") context.resume();
        if (!on && context.state == "running") context.suspend();
    };
    Module.cubrikAudio = audio;
    document.addEventListener(
        "visibilitychange", function() {
            if (document.visibilityState == "hidden") {
                audio(false);
                _cubrik_page_hidden();
            } else {
                audio(true);
            }
        });
    window.addEventListener(
        "pagehide", function() { _cubrik_page_hidden(); });
    // Browsers start sound only after a gesture they count as one (touchstart is not).
    for (const name of["touchend", "pointerup", "click", "keydown"])
        window.addEventListener(name,
                                function() {
                                    if (document.visibilityState != "hidden") audio(true);
                                },
                                {capture : true, passive : true});
});

EM_JS(void, cubrik_page_leave, (), {
    Module.cubrikLeaving = true;
    if (Module.cubrikLeave) Module.cubrikLeave();
});

EM_JS(void, cubrik_page_notice, (const char* text), {
    if (Module.cubrikNotice) Module.cubrikNotice(UTF8ToString(text));
});

EM_JS(void, cubrik_page_frame, (double workMs), {
    const frames = Module.cubrikFrames || (Module.cubrikFrames = []);
    if (!frames.length && Module.cubrikFirstFrame) Module.cubrikFirstFrame(performance.now());
    frames.push(workMs);
    if (frames.length > 4000) frames.splice(0, frames.length - 4000);
});

// -- access --
EM_JS(void, cubrik_page_announce, (const char* text), {
    if (Module.cubrikAnnounce) Module.cubrikAnnounce(UTF8ToString(text));
});

EM_JS(void, cubrik_page_label, (const char* language, const char* name), {
    document.documentElement.lang = UTF8ToString(language);
    if (Module.canvas) Module.canvas.setAttribute("aria-label", UTF8ToString(name));
});

EM_JS(int, cubrik_page_reduces_motion, (),
      { return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0; });

EM_JS(int, cubrik_page_can_vibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });

EM_JS(void, cubrik_page_vibrate, (int ms), {
    try {
        navigator.vibrate(ms);
    } catch (e) {
        // A vibration the browser refuses (no gesture yet) is simply not felt.
    }
});
// -- end access --

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_page_back() {
    if (backHandler) backHandler();
}

extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_page_hidden() {
    if (hiddenHandler) hiddenHandler();
}

std::string WebPage::Query() {
    return TakeString(cubrik_page_string(0));
}

std::string WebPage::Origin() {
    return TakeString(cubrik_page_string(1));
}

void WebPage::CatchBackButton(std::function<void()> onBack) {
    backHandler = std::move(onBack);
    cubrik_page_catch_back();
}

void WebPage::OnHidden(std::function<void()> onHidden) {
    hiddenHandler = std::move(onHidden);
    cubrik_page_watch_hidden();
}

void WebPage::Leave() {
    cubrik_page_leave();
}

// -- access --
void WebPage::Announce(const std::string& text) {
    cubrik_page_announce(text.c_str());
}

void WebPage::Label(const std::string& language, const std::string& canvasName) {
    cubrik_page_label(language.c_str(), canvasName.c_str());
}

bool WebPage::ReducesMotion() {
    return cubrik_page_reduces_motion() != 0;
}

bool WebPage::CanVibrate() {
    return cubrik_page_can_vibrate() != 0;
}

void WebPage::Vibrate(int milliseconds) {
    cubrik_page_vibrate(milliseconds);
}
// -- end access --

void WebPage::ShowNotice(const std::string& text) {
    cubrik_page_notice(text.c_str());
}

void WebPage::FrameDrawn(double workMilliseconds) {
    cubrik_page_frame(workMilliseconds);
}

}  // namespace Platform::Web
