// Art is painted before the first frame and repainted only once a new window size has held for a few frames;
// fingers take the lowest free pointer slot, so the first one down is pointer 0.
#include "platform/sdl/SdlEngine.h"
#include "platform/Accessibility.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "engine/DrawListBuilder.h"
#include "engine/InputRouter.h"
#include "platform/Log.h"
#include "platform/sdl/CloseSignals.h"
#include "platform/sdl/FontLocator.h"

namespace Platform::Sdl {

namespace {

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// CPU time of this thread: what a frame costs, whatever else the machine is doing.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

std::unique_ptr<SdlEngine> SdlEngine::Start(const Options& options, std::string& error) {
    std::unique_ptr<SdlEngine> e(new SdlEngine());
    e->_runtime = SdlRuntime::Start(options.headless, error);
    if (!e->_runtime) return nullptr;
    e->_display = options.headless ? SdlDisplay::OpenHeadless(options.width, options.height, error)
                                   : SdlDisplay::OpenWindow(options.title, options.width, options.height,
                                                            options.vsync, error);
    if (!e->_display) return nullptr;
    e->_application = std::make_unique<SdlApplication>(e->_pacer, options.headless);
    e->_drawUnseenFrames = !options.headless || options.drawUnseenFrames;
    if (auto face = options.font ? options.font : FontLocator::FindLatinAndChinese())
        e->_text = std::make_unique<TextCache>(e->_display->Renderer(), *face);
    else
        Log::Write("No font with Latin and Chinese glyphs was found; texts are not drawn");
    e->_art = std::make_unique<SdlArtLibrary>(e->_display->Renderer());
    e->_renderer = std::make_unique<SdlRenderer>(e->_display->Renderer(), *e->_art, e->_text.get());
    e->_scene = std::make_unique<Scene>();
    if (e->_text) {
        e->_metrics = std::make_unique<TtfTextMetrics>(*e->_text);
        e->_scene->SetTextMetrics(*e->_metrics);
    }
    if (!options.headless) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(e->_display->Renderer(), &info);
        Log::Write("Display " + std::to_string(e->_display->PixelWidth()) + "x" +
                   std::to_string(e->_display->PixelHeight()) + " pixels, renderer " + info.name +
                   (e->_display->VsyncOn() ? ", vsync on" : ", vsync off"));
    }
    // Text input (and a phone's keyboard) comes on only while a text field has the focus.
    if (!options.headless) SDL_StopTextInput();
    e->SyncWindowSize();
    // Paint the atlases now so the game can look sprites up before its first frame.
    e->PrepareArt();
    for (const std::string& name : Art::GeneratedArt::Names())
        if (auto atlas = e->_art->Atlas(name)) e->_scene->resources().RegisterAtlas(std::move(atlas));
    return e;
}

SdlEngine::~SdlEngine() {
    // The scene's components may hold sprites; drop it before the textures and SDL itself.
    _scene.reset();
    _renderer.reset();
    _art.reset();
    _text.reset();
    _display.reset();
    _runtime.reset();
}

void SdlEngine::SyncWindowSize() {
    _display->RefreshSize();
    _scene->viewport().SetWindowSize(_display->PixelWidth(), _display->PixelHeight());
    _input.SetWindowMetrics(_display->PixelsPerPoint(), _display->PixelWidth(), _display->PixelHeight());
}

int SdlEngine::FingerSlot(std::int64_t finger, bool release) {
    if (finger < 0) return 0;
    auto found = _fingerSlots.find(finger);
    int slot = 0;
    if (found != _fingerSlots.end()) {
        slot = found->second;
    } else {
        // The lowest free slot, so the first finger down is pointer 0.
        while (true) {
            bool used = false;
            for (const auto& [id, s] : _fingerSlots) used |= s == slot;
            if (!used) break;
            ++slot;
        }
        _fingerSlots[finger] = slot;
    }
    if (release) _fingerSlots.erase(finger);
    return slot;
}

void SdlEngine::PumpInput() {
    _batch.Clear();
    _input.SetMultiTouchEnabled(_application->MultiTouchEnabled());
    _input.Pump(_batch);
    if (_batch.resized) SyncWindowSize();
    InputRouter& router = _scene->input();
    router.SetMultiTouch(_application->MultiTouchEnabled());
    for (const PointerInput& p : _batch.pointers) {
        const int id = FingerSlot(p.id, p.phase == PointerPhase::UP);
        if (p.phase == PointerPhase::DOWN) router.QueuePress(id, {p.x, p.y});
        if (p.phase == PointerPhase::MOVE) router.QueueMove(id, {p.x, p.y});
        if (p.phase == PointerPhase::UP) router.QueueRelease(id, {p.x, p.y});
    }
    for (int i = 0; i < _batch.backPresses; ++i) router.QueueBackKey();
    for (const std::string& key : _batch.gameKeys) router.QueueGameKey(key);
    if (_batch.hover) router.QueueHover({_batch.hover->first, _batch.hover->second});
    if (!_batch.text.empty()) router.QueueText(_batch.text);
    if (_batch.composition) router.QueueComposition(*_batch.composition, _batch.compositionCursor);
    static constexpr Key keys[] = {Key::BACKSPACE, Key::DELETE, Key::LEFT,  Key::RIGHT,
                                   Key::HOME,      Key::END,    Key::RETURN};
    for (EditKey k : _batch.editKeys) router.QueueKey(keys[static_cast<int>(k)]);
    if (_batch.toggleConsole && _console) _console->Toggle();
    if (_batch.quit) Close("the window was closed");
    if (router.wantsTextInput() != _textInputOn) {
        _textInputOn = router.wantsTextInput();
        _textInputOn ? SDL_StartTextInput() : SDL_StopTextInput();
    }
}

void SdlEngine::PrepareArt() {
    const Viewport& v = _scene->viewport();
    const int w = static_cast<int>(std::lround(v.viewWidth())),
              h = static_cast<int>(std::lround(v.viewHeight()));
    // While a window is being dragged to a new size, keep drawing the old art (scaled) and
    // repaint once the size has held for a few frames, not on every step of the drag.
    if (w != _artWidth || h != _artHeight) {
        _artWidth = w;
        _artHeight = h;
        _artSteadyFrames = 0;
    }
    if (++_artSteadyFrames < ART_SETTLE_FRAMES && _artPainted) return;
    _artPainted = true;
    _art->Prepare({v.PixelsPerUnit(), v.PixelsPerReference(), Accessibility::ColourBlind()}, w, h);
}

void SdlEngine::Draw() {
    PrepareArt();
    DrawListBuilder::Build(*_scene, _list);
    // The bars beside the game area in the sky's darkest tone rather than black.
    _list.barColor = Color::FromRgb8(0x24, 0x15, 0x2B);
    _renderer->Draw(_list);
    if (_console && _console->visible()) _renderer->DrawConsole(_console->lines(), _list);
}

void SdlEngine::Keep() {
    PrepareArt();
    DrawListBuilder::Build(*_scene, _list);
    _renderer->Keep(_list);
}

void SdlEngine::Close(const std::string& why) {
    if (_closed) return;
    _closed = true;
    Log::Write("Closing: " + why);
    if (_onClose) _onClose();
    _application->Quit();
}

void SdlEngine::Frame(double seconds) {
    if (!_display->Headless()) PumpInput();
    if (const int signal = CloseSignals::Raised()) Close(CloseSignals::Name(signal));
    const double start = CpuSeconds();
    _scene->Frame(seconds);
    const double drawStart = CpuSeconds();
    _updateMs = (drawStart - start) * 1000.0;
    if (_drawUnseenFrames) {
        Draw();
        _display->Present();
    } else {
        Keep();
    }
    _drawMs = (CpuSeconds() - drawStart) * 1000.0;
    if (_text) _text->EndFrame();
}

int SdlEngine::Run() {
    double last = NowSeconds();
    while (!_application->QuitRequested()) {
        const double start = NowSeconds();
        Frame(start - last);
        last = start;
        const double wait = _pacer.Wait(NowSeconds() - start);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

bool SdlEngine::Screenshot(const std::string& path, std::string& error) {
    Draw();
    return _display->SavePng(path, error);
}

}  // namespace Platform::Sdl
