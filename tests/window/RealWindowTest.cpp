// The game binary in a real X window: Xvfb on a display of its own, SDL's x11 driver, and the
// mouse and Escape key sent through the XTest extension, as a desktop player would use them.
// The dummy driver of the other suites never opens a window, so only this test sees the real
// window, its events and its drawing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FilePreferenceStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

// Xlib defines macros such as Status, Bool and None, so it comes after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// How long the test waits for what must come: far beyond what it takes, even on a loaded machine.
constexpr auto PATIENCE = 60s;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

/// A child process stopped by its process id when the object goes.
class Child final {
public:
    Child() = default;
    explicit Child(pid_t pid) : _pid(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child& operator=(Child&& other) noexcept {
        std::swap(_pid, other._pid);
        return *this;
    }
    ~Child() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    /// The exit status once the process ends within the time, -1 when it did not exit normally.
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t _pid = -1;
};

/// In a forked child: ends it when the test process ends in any way. Xlib exits the process when
/// its connection breaks, past every destructor, and a child left running would keep ctest's
/// output pipe open, so the run would hang instead of failing.
void DieWithTheTest() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

/// Xvfb on the first free display number, which it reports through -displayfd.
std::optional<std::string> StartXvfb(Child& child) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24";
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithTheTest();
        ::close(fds[0]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    child = Child(pid);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 60'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return std::nullopt;
    return ":" + number;
}

/// The game in a window on the display; arguments as for the headless runs.
pid_t StartGame(const std::string& display, const fs::path& dataDir) {
    // SDL's x11 driver loads and unloads system libraries (D-Bus, the GL driver) whose
    // allocations LeakSanitizer can only name as unknown modules; the headless suites check
    // our own code for leaks.
    std::vector<std::string> environment =
        Testing::EnvironmentWith({"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "ASAN_OPTIONS=detect_leaks=0"});
    std::vector<std::string> words = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik",
                                      "--data-dir",
                                      dataDir.string(),
                                      "--seed",
                                      "7",
                                      "--size",
                                      std::to_string(WIDTH) + "x" + std::to_string(HEIGHT)};
    const std::vector<char*> env = Testing::ExecPointers(environment);
    const std::vector<char*> argv = Testing::ExecPointers(words);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithTheTest();
        ::execve(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    return pid;
}

/// Xlib's default handler ends the process on any error; a window the game makes and drops while
/// the test walks the tree (BadWindow) is an ordinary race, so errors only make that call fail.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

class RealWindow : public ::testing::Test {
protected:
    void TearDown() override {
        if (_display) XCloseDisplay(_display);
    }

    bool Connect(const std::string& name) {
        XSetErrorHandler(IgnoreXError);
        const auto until = std::chrono::steady_clock::now() + PATIENCE;
        while (!_display && std::chrono::steady_clock::now() < until) {
            _display = XOpenDisplay(name.c_str());
            if (!_display) std::this_thread::sleep_for(50ms);
        }
        return _display != nullptr;
    }

    /// The game's top-level window once it is mapped at full size.
    bool FindWindow(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            Window root = DefaultRootWindow(_display), parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(_display, root, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(_display, children[i], &a) && a.map_state == IsViewable &&
                        a.width == WIDTH && a.height == HEIGHT) {
                        Window unused;
                        XTranslateCoordinates(_display, children[i], root, 0, 0, &_originX, &_originY,
                                              &unused);
                        _window = children[i];
                    }
                }
                if (children) XFree(children);
            }
            if (_window) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    /// Grabs the window until done(pixels) holds or PATIENCE has passed; the last grab.
    template <class Done>
    std::vector<unsigned long> GrabUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + PATIENCE;
        std::vector<unsigned long> pixels = Pixels();
        while ((pixels.empty() || !done(pixels)) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
            pixels = Pixels();
        }
        return pixels;
    }

    /// Grabs the window until a box of it has stood still for half a second: whatever slides or
    /// pops up there has come to rest (the background elsewhere moves on). The last grab.
    std::vector<unsigned long> Settled(int x0, int y0, int x1, int y1) {
        const auto until = std::chrono::steady_clock::now() + PATIENCE;
        std::vector<unsigned long> last = Pixels();
        auto stillSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
            std::vector<unsigned long> next = Pixels();
            if (last.empty() || next.empty() || Changed(last, next, x0, y0, x1, y1) > 0)
                stillSince = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - stillSince >= 500ms)
                return next;
            last = std::move(next);
        }
        return last;
    }

    /// The window's pixels as 0xRRGGBB, row by row; none when it cannot be read. SDL may replace
    /// the window it first mapped (when its renderer needs another kind), so a window that has gone
    /// is looked for again.
    std::vector<unsigned long> Pixels() {
        XImage* image = XGetImage(_display, _window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
        if (!image) {
            _window = 0;
            if (FindWindow(1s)) image = XGetImage(_display, _window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
        }
        std::vector<unsigned long> pixels;
        if (!image) return pixels;
        pixels.reserve(WIDTH * HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffff);

        XDestroyImage(image);
        return pixels;
    }

    static void WritePpm(const std::string& path, const std::vector<unsigned long>& pixels) {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << WIDTH << " " << HEIGHT << "\n255\n";
        for (unsigned long p : pixels) out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
    }

    /// Pixels of the buttons' warm gold inside a box of window points.
    static int Golden(const std::vector<unsigned long>& pixels, int x0, int y0, int x1, int y1) {
        if (pixels.empty()) return 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned long p = pixels[y * WIDTH + x];
                n += (p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) > 150 && (p & 0xff) < 130;
            }
        return n;
    }

    /// Pixels of a switch's green (on) inside a box of window points.
    static int Green(const std::vector<unsigned long>& pixels, int x0, int y0, int x1, int y1) {
        if (pixels.empty()) return 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned long p = pixels[y * WIDTH + x];
                n += (p >> 16 & 0xff) < 150 && (p >> 8 & 0xff) > 170 && (p & 0xff) > 110 && (p & 0xff) < 200;
            }
        return n;
    }

    /// Pixels that differ between two grabs inside a box of window points.
    static int Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b, int x0,
                       int y0, int x1, int y1) {
        if (a.empty() || b.empty()) return 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += a[y * WIDTH + x] != b[y * WIDTH + x];
        return n;
    }

    /// Reference units of the interface (1080 x 1920) to window points.
    void MoveTo(double refX, double refY) {
        XTestFakeMotionEvent(_display, -1, _originX + static_cast<int>(refX * WIDTH / 1080),
                             _originY + static_cast<int>(refY * HEIGHT / 1920), CurrentTime);
        XFlush(_display);
        std::this_thread::sleep_for(40ms);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(_display, 1, down ? True : False, CurrentTime);
        XFlush(_display);
        std::this_thread::sleep_for(60ms);
    }
    void Escape() {
        const KeyCode code = XKeysymToKeycode(_display, XK_Escape);
        XTestFakeKeyEvent(_display, code, True, CurrentTime);
        XTestFakeKeyEvent(_display, code, False, CurrentTime);
        XFlush(_display);
    }

    /// The window manager's close request, as a title bar's close button sends it.
    void CloseButton() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = _window;
        e.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(_display, _window, False, NoEventMask, &e);
        XFlush(_display);
    }

    /// The menu, once its golden Play button shows over the background (which moves on, so the
    /// window never stands still); its pixels.
    std::vector<unsigned long> WaitForMenu() {
        return GrabUntil([](const std::vector<unsigned long>& pixels) {
            return Golden(pixels, 120, 470, 420, 550) > 10000;
        });
    }

    // Xvfb outlives the connection: TearDown closes it before the members go.
    Child _xvfb;
    Display* _display = nullptr;
    Window _window = 0;
    int _originX = 0, _originY = 0;
};

TEST_F(RealWindow, MenuDrawnPieceDraggedAndEscapeSavesBeforeQuitting) {
    const auto display = StartXvfb(_xvfb);
    if (!display) GTEST_SKIP() << "Xvfb cannot start here (scripts/install-deps installs xvfb)";
    ASSERT_TRUE(Connect(*display)) << "cannot open the display " << *display;

    Testing::TempFolder folder;
    ASSERT_TRUE(Testing::StoreReturningPlayer(folder / "data"));
    Child game(StartGame(*display, folder / "data"));
    ASSERT_TRUE(FindWindow(PATIENCE)) << "the game opened no " << WIDTH << " x " << HEIGHT << " window";

    const std::vector<unsigned long> menu = WaitForMenu();
    ASSERT_GT(Golden(menu, 120, 470, 420, 550), 10000) << "the menu's Play button was not drawn";
    if (const char* dump = std::getenv("CUBRIK_WINDOW_DUMP")) WritePpm(std::string(dump) + "-menu.ppm", menu);

    // Play, from the menu's button (its centre in reference units).
    MoveTo(540, 1020);
    Button(true);
    Button(false);
    // The round is up once most of the window has changed and the tray's pieces have slid in.
    GrabUntil([&](const std::vector<unsigned long>& pixels) {
        return Changed(menu, pixels, 0, 0, WIDTH, HEIGHT) > WIDTH * HEIGHT / 10;
    });
    const auto round = Settled(0, 1400 / 2, WIDTH, 1760 / 2);
    if (const char* dump = std::getenv("CUBRIK_WINDOW_DUMP"))
        WritePpm(std::string(dump) + "-round.ppm", round);
    ASSERT_GT(Changed(menu, round, 0, 0, WIDTH, HEIGHT), WIDTH * HEIGHT / 10)
        << "Play did not open the round";

    // The right-hand tray piece of seed 7, dragged onto the empty board's middle. A game that is
    // slow to take its events would see press, moves and release in one frame, so each step waits
    // for the game to show it took the one before: the piece lifted from the tray, then over the
    // board. Board cells lie between 156 and 924 reference units across, 480 and 1248 down.
    const int board[] = {156 / 2, 432 / 2, 972 / 2, 1296 / 2};
    const auto boardChanged = [&](const std::vector<unsigned long>& pixels) {
        return Changed(round, pixels, board[0], board[1], board[2], board[3]);
    };
    MoveTo(661, 1594);
    Button(true);
    GrabUntil([&](const std::vector<unsigned long>& pixels) {
        return Changed(round, pixels, 560 / 2, 1400 / 2, 760 / 2, 1760 / 2) > 500;
    });
    for (int step = 1; step <= 12; ++step)
        MoveTo(661 + (540 - 661) * step / 12.0, 1594 + (864 - 1594) * step / 12.0);
    GrabUntil([&](const std::vector<unsigned long>& pixels) { return boardChanged(pixels) > 2000; });
    Button(false);
    // Landed once the board stands still and still shows it (a piece that did not fit goes back).
    const int boardChange = boardChanged(Settled(board[0], board[1], board[2], board[3]));
    EXPECT_GT(boardChange, 2000) << "no piece landed on the board";

    const auto store = folder / "data" / "preferences.json";
    const auto beforeEscape = fs::last_write_time(store);
    std::this_thread::sleep_for(20ms);
    Escape();
    const auto status = game.WaitExit(PATIENCE);
    ASSERT_TRUE(status.has_value()) << "Escape did not quit the game";
    EXPECT_EQ(*status, 0);
    EXPECT_GT(fs::last_write_time(store), beforeEscape) << "the archive was not saved on the way out";
}

// The close button saves what the back key would: here a switch flipped in the settings window,
// which is stored otherwise only when that window closes.
TEST_F(RealWindow, TheCloseButtonSavesLikeTheBackKey) {
    const auto display = StartXvfb(_xvfb);
    if (!display) GTEST_SKIP() << "Xvfb cannot start here (scripts/install-deps installs xvfb)";
    ASSERT_TRUE(Connect(*display)) << "cannot open the display " << *display;

    Testing::TempFolder folder;
    ASSERT_TRUE(Testing::StoreReturningPlayer(folder / "data"));
    Child game(StartGame(*display, folder / "data"));
    ASSERT_TRUE(FindWindow(PATIENCE)) << "the game opened no " << WIDTH << " x " << HEIGHT << " window";
    ASSERT_GT(Golden(WaitForMenu(), 120, 470, 420, 550), 10000) << "the menu's Play button was not drawn";

    // The menu's Settings button, then the music switch (centres in reference units), once the
    // window has popped up and stands still with the switch on; closed once the switch shows off.
    MoveTo(540, 1290);
    Button(true);
    Button(false);
    const int switchBox[] = {680 / 2, 530 / 2, 900 / 2, 630 / 2};
    const auto musicOn = [&](const std::vector<unsigned long>& pixels) {
        return Green(pixels, switchBox[0], switchBox[1], switchBox[2], switchBox[3]) > 1500;
    };
    GrabUntil(musicOn);
    ASSERT_TRUE(musicOn(Settled(switchBox[0], switchBox[1], switchBox[2], switchBox[3])))
        << "the settings window did not show the music switch on";
    MoveTo(790, 580);
    Button(true);
    Button(false);
    const auto flipped = GrabUntil([&](const std::vector<unsigned long>& pixels) {
        return Green(pixels, switchBox[0], switchBox[1], switchBox[2], switchBox[3]) < 200;
    });
    ASSERT_LT(Green(flipped, switchBox[0], switchBox[1], switchBox[2], switchBox[3]), 200)
        << "the music switch did not turn off";

    CloseButton();
    const auto status = game.WaitExit(PATIENCE);
    ASSERT_TRUE(status.has_value()) << "the close button did not end the game";
    EXPECT_EQ(*status, 0);
    Platform::FilePreferenceStore store(folder / "data");
    const auto archive = nlohmann::json::parse(store.GetString("CubrikArchive", "null"));
    EXPECT_EQ(archive["setting"]["music"], false) << "the flipped switch was not saved on the way out";
}

// A second game on a busy data folder says so in a window of its own where the system's message
// box cannot show (no window manager here, and no dialog tool): our text on a cream panel with a
// honey OK button, which closes it; the game then leaves with status 3.
TEST_F(RealWindow, TheSecondGameSaysTheFolderIsBusyInAWindowOfItsOwn) {
    const auto display = StartXvfb(_xvfb);
    if (!display) GTEST_SKIP() << "Xvfb cannot start here (scripts/install-deps installs xvfb)";
    ASSERT_TRUE(Connect(*display)) << "cannot open the display " << *display;

    Testing::TempFolder folder;
    ASSERT_TRUE(Testing::StoreReturningPlayer(folder / "data"));
    Testing::GameProcess first(folder.Path(), "first",
                               "dump " + (folder / "ready.json").string() + "\nwait 3600\n");
    ASSERT_FALSE(first.WaitForJson(folder / "ready.json").is_null()) << first.Errors();
    Child second(StartGame(*display, folder / "data"));

    // The message window: mapped, named Cubrik, smaller than a game window.
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    int width = 0, height = 0;
    while (!_window && std::chrono::steady_clock::now() < until) {
        Window root = DefaultRootWindow(_display), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(_display, root, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                char* name = nullptr;
                if (XGetWindowAttributes(_display, children[i], &a) && a.map_state == IsViewable &&
                    XFetchName(_display, children[i], &name) && name && std::string(name) == "Cubrik") {
                    Window unused;
                    XTranslateCoordinates(_display, children[i], root, 0, 0, &_originX, &_originY, &unused);
                    _window = children[i];
                    width = a.width;
                    height = a.height;
                }
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (!_window) std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(_window, 0u) << "no message window appeared";

    // Drawn once the OK button's honey shows under the text. The window may first open at another
    // size and then grow to its text and move to stay centred, so it counts as drawn only when two
    // grabs a moment apart found it at the same place and size.
    int honey = 0, ink = 0;
    const auto geometry = [&] {
        XWindowAttributes a;
        Window unused;
        if (!XGetWindowAttributes(_display, _window, &a)) return std::array<int, 4>{};
        int x = 0, y = 0;
        XTranslateCoordinates(_display, _window, DefaultRootWindow(_display), 0, 0, &x, &y, &unused);
        return std::array<int, 4>{x, y, a.width, a.height};
    };
    std::array<int, 4> seen = geometry(), before{};
    const auto drawnBy = std::chrono::steady_clock::now() + PATIENCE;
    while ((honey < 2000 || seen != before) && std::chrono::steady_clock::now() < drawnBy) {
        std::this_thread::sleep_for(100ms);
        before = seen;
        seen = geometry();
        XImage* image = XGetImage(_display, _window, 0, 0, seen[2], seen[3], AllPlanes, ZPixmap);
        if (!image) continue;
        honey = ink = 0;
        for (int y = 0; y < seen[3]; ++y)
            for (int x = 0; x < seen[2]; ++x) {
                const unsigned long p = XGetPixel(image, x, y) & 0xffffff;
                honey += p == 0xFFD766;
                ink += (p >> 16 & 0xff) < 140 && (p >> 8 & 0xff) < 100 && (p & 0xff) < 80;
            }
        XDestroyImage(image);
    }
    EXPECT_GT(honey, 2000) << "no OK button";
    EXPECT_GT(ink, 2000) << "no text";
    _originX = seen[0];
    _originY = seen[1];
    width = seen[2];
    height = seen[3];
    EXPECT_LT(width, WIDTH + 100);
    EXPECT_LT(height, HEIGHT);

    // OK: the button's centre, 54 points above the bottom edge.
    XTestFakeMotionEvent(_display, -1, _originX + width / 2, _originY + height - 54, CurrentTime);
    XFlush(_display);
    std::this_thread::sleep_for(100ms);
    Button(true);
    Button(false);
    const auto status = second.WaitExit(PATIENCE);
    ASSERT_TRUE(status.has_value()) << "OK did not close the message window";
    EXPECT_EQ(*status, 3);
}

}  // namespace
