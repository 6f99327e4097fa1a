// The page around the game: its address, the files its data package holds, the browser's back
// button and visibility, leaving the page, notices shown over the canvas, and the marks the page's
// script, the tests and the bench read (the first drawn frame, frame times). Only the page's build
// has it; every call goes to the browser through the page's script.
#pragma once

#include <functional>
#include <string>

namespace Platform::Web {

class WebPage final {
public:
    /// Where the data package puts the resources and the font, and where the page's script leaves
    /// the deployment settings it fetched (absent when the page was served without them).
    static constexpr const char* RESOURCES = "/cubrik/resources";
    static constexpr const char* FONT_FILE = "/cubrik/font.ttc";
    static constexpr const char* SETTINGS_FILE = "/cubrik/settings.json";
    /// Where the page's script puts the whole font once a text needs a character FONT_FILE lacks.
    static constexpr const char* FULL_FONT_FILE = "/cubrik/font-full.ttc";

    /// The address's query without its "?" ("region=oversea&run-mode=hosted").
    static std::string Query();
    /// The page's origin, such as "http://192.168.1.20:8787".
    static std::string Origin();

    /// Catches the browser's back button: each press runs onBack (the game's back key), and the
    /// page stays until Leave.
    static void CatchBackButton(std::function<void()> onBack);
    /// Runs onHidden when the page is hidden or closed (another tab, the home screen, pagehide),
    /// after which the browser may end it without warning. Sound pauses while it is hidden.
    static void OnHidden(std::function<void()> onHidden);
    /// Leaves the page as the app would quit: back to the page before it, or a closing notice
    /// when there is none.
    static void Leave();

    // -- access: what a screen reader hears, the page's language, motion and vibration --
    /// Puts the text into the page's live region, which a screen reader reads out.
    static void Announce(const std::string& text);
    /// The page's language ("en", "zh-CN") and the canvas's accessible name in it.
    static void Label(const std::string& language, const std::string& canvasName);
    /// The browser's prefers-reduced-motion.
    static bool ReducesMotion();
    /// Whether the browser has a vibration, and a vibration of so many milliseconds.
    static bool CanVibrate();
    static void Vibrate(int milliseconds);
    // -- end access --

    /// Shows a short notice over the game for a few seconds.
    static void ShowNotice(const std::string& text);
    /// Marks that a frame has been drawn (the loading text goes, the first one's time is kept) and
    /// records the frame's work in milliseconds.
    static void FrameDrawn(double workMilliseconds);
};

}  // namespace Platform::Web
