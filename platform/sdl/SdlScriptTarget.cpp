// Script points are in reference units and go through the viewport into window pixels, so a script reads the
// same at any window size; a path only resolves to an object that is active.
#include "platform/sdl/SdlScriptTarget.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include "platform/AtomicFile.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/InputRouter.h"
#include "engine/RectMask.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace Platform::Sdl {

namespace {

// Finds the centre in the object's own space first, then transforms it, so turns and scales are
// applied to the point. A RectMin of (-50, -20) with size (100, 40) gives local (0, 0).
Vector2 RectCentreWorld(const GameObject& o) {
    const Vector2 local = o.RectMin() + o.size() * 0.5f;
    const Vector3 world = o.TransformPoint({local.x, local.y, 0.0f});
    return {world.x, world.y};
}

/// An axis-aligned box in reference units: left, top, right, bottom (y down).
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    // Boxes that merely touch count as empty, and so does an inverted one, which Clipped returns
    // when two boxes don't overlap.
    bool Empty() const { return right <= left || bottom <= top; }
    // Without a clip the box comes back whole. Disjoint boxes give an inverted result: 0 to 10
    // clipped to 20 to 30 has left 20 and right 10. Clipping that again can't turn it back, so
    // test Empty before using it.
    Box Clipped(const std::optional<Box>& clip) const {
        if (!clip) return *this;
        return {std::max(left, clip->left), std::max(top, clip->top), std::min(right, clip->right),
                std::min(bottom, clip->bottom)};
    }
    nlohmann::ordered_json Json() const {
        // Rounding in double keeps the dump short: 12.34 is written as 12.3, without the stray
        // digits of a widened float.
        auto r = [](float v) { return std::round(v * 10.0) / 10.0; };
        return {r(left), r(top), r(right), r(bottom)};
    }
};

// Takes the extremes over all four corners, because a turn or a flipped axis can make any of them
// the leftmost or topmost. A turned rect therefore yields its larger upright box: a 100 by 100
// square at 45 degrees measures about 141 each way.
Box RectBox(const GameObject& o, const Viewport& view) {
    const Vector2 min = o.RectMin(), size = o.size();
    // Starts inside out so that the first corner sets all four sides.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector2 corner :
         {min, Vector2{min.x + size.x, min.y}, Vector2{min.x, min.y + size.y}, min + size}) {
        const Vector3 world = o.TransformPoint({corner.x, corner.y, 0.0f});
        const Vector2 at = view.WorldToReference({world.x, world.y});
        box = {std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x),
               std::max(box.bottom, at.y)};
    }
    return box;
}

/// Where the renderer puts a text's run: measured by the font at the drawn pixel size and
/// aligned in the rect as SdlRenderer::DrawText aligns it (turned texts by their upright box).
std::optional<Box> InkBox(const GameObject& o, const Text& text, const Box& rect, const Viewport& view,
                          TextCache& cache) {
    // A mirrored object has a negative scale, hence the absolute value. Size 40 at scale 0.5 with
    // 2 pixels per unit gives 40 pixels.
    const float pixels = std::fabs(text.fontSize * o.lossyScale().y) * view.PixelsPerUnit();
    const float perReference = view.PixelsPerReference();
    // Text under a pixel has no ink to report, and the scale is a divisor below, so it must be
    // positive.
    if (pixels < 1.0f || perReference <= 0.0f) return std::nullopt;
    const TextAnchor a = text.alignment;
    const bool left =
        a == TextAnchor::UPPER_LEFT || a == TextAnchor::MIDDLE_LEFT || a == TextAnchor::LOWER_LEFT;
    const bool right =
        a == TextAnchor::UPPER_RIGHT || a == TextAnchor::MIDDLE_RIGHT || a == TextAnchor::LOWER_RIGHT;
    const bool upper =
        a == TextAnchor::UPPER_LEFT || a == TextAnchor::UPPER_CENTER || a == TextAnchor::UPPER_RIGHT;
    const bool lower =
        a == TextAnchor::LOWER_LEFT || a == TextAnchor::LOWER_CENTER || a == TextAnchor::LOWER_RIGHT;
    // 0 is passed for text that does not wrap, so a wrapping text in a very narrow rect is held to
    // at least 1.
    const int wrap = text.wrap ? std::max(1, static_cast<int>((rect.right - rect.left) * perReference)) : 0;
    const TextRun* run = cache.Get(text.text(), static_cast<int>(std::lround(pixels)), wrap,
                                   left    ? TextAlign::LEFT
                                   : right ? TextAlign::RIGHT
                                           : TextAlign::CENTER,
                                   text.bold);
    if (!run) return std::nullopt;
    // The run's height holds the font's leading; the letters fill about one em of each line.
    TTF_Font* font = cache.Font(static_cast<int>(std::lround(pixels)), text.bold);
    const int lineHeight = font ? TTF_FontHeight(font) : 0;
    // At 40 pixels with a line height of 50 this is 0.8, so a run 100 pixels high counts as 80 of
    // ink. Without a font the full height is kept.
    const float em = lineHeight > 0 ? std::min(1.0f, pixels / static_cast<float>(lineHeight)) : 1.0f;
    const float w = run->width / perReference, h = run->height * em / perReference;
    const float x = left ? rect.left : right ? rect.right - w : (rect.left + rect.right - w) / 2;
    const float runHeight = run->height / perReference;
    const float runTop = upper   ? rect.top
                         : lower ? rect.bottom - runHeight
                                 : (rect.top + rect.bottom - runHeight) / 2;
    // The whole run is aligned first and the trimmed ink is then centred in it. With one pixel per
    // reference unit, that run in the middle of a rect from 0 to 200 starts at 50, and its ink
    // spans 60 to 140.
    const float y = runTop + (runHeight - h) / 2;
    return Box{x, y, x + w, y + h};
}

// Holds references to the arrays Snapshot builds, so it must not outlive them. A null text cache
// only leaves out the ink boxes.
struct Walk {
    const Viewport& view;
    TextCache* text;
    nlohmann::ordered_json& objects;
    nlohmann::ordered_json& windows;
};

// Visits depth first, each parent before its children; an inactive object drops its whole subtree.
// The clip is passed by value, so a mask narrows it for its own descendants and not for its
// siblings.
void Collect(const GameObject& o, Walk& walk, std::optional<Box> clip) {
    if (!o.activeInHierarchy()) return;
    const Viewport& view = walk.view;
    nlohmann::ordered_json entry;
    entry["path"] = o.Path();
    // The position is not clipped: an object scrolled out of view is still listed, just without a
    // rect or ink.
    const Vector2 at = view.WorldToReference(RectCentreWorld(o));
    entry["position"] = {std::round(at.x * 10.0) / 10.0, std::round(at.y * 10.0) / 10.0};
    const Text* text = o.GetComponent<Text>();
    if (text && text->isActiveAndEnabled()) entry["text"] = text->text();
    if (const Toggle* toggle = o.GetComponent<Toggle>()) entry["isOn"] = toggle->isOn();
    // Boxes for layout checks: the rect of what draws or takes presses, the ink of a text.
    const Box rect = RectBox(o, view);
    // Clipped like the drawing and the presses: rows outside a list's viewport are not there.
    if (o.GetComponent<Graphic>() || o.GetComponent<Button>())
        if (const Box shown = rect.Clipped(clip); !shown.Empty()) entry["rect"] = shown.Json();
    if (const Button* button = o.GetComponent<Button>(); button && button->isActiveAndEnabled())
        entry["button"] = true;
    if (text && text->isActiveAndEnabled() && !text->text().empty() && text->color().a > 0.0f && walk.text)
        if (const auto ink = InkBox(o, *text, rect, view, *walk.text); ink && !ink->Clipped(clip).Empty())
            entry["ink"] = ink->Clipped(clip).Json();
    if (o.GetComponent<Canvas>()) walk.windows.push_back(o.name());
    walk.objects.push_back(std::move(entry));
    // Applied after the object's own entry, so a mask doesn't clip itself. Nested masks intersect:
    // 0 to 100 and 50 to 200 leave 50 to 100.
    if (const auto* mask = o.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        clip = rect.Clipped(clip);
    for (std::size_t i = 0; i < o.childCount(); ++i) Collect(o.GetChild(i), walk, clip);
}

}  // namespace

void SdlScriptTarget::Pointer(Headless::ScriptPointer phase, Headless::ReferencePoint at) {
    Scene& scene = _engine.scene();
    const Vector2 window = scene.viewport().ReferenceToWindow({at.x, at.y});
    InputRouter& router = scene.input();
    if (phase == Headless::ScriptPointer::PRESS) router.QueuePress(0, window);
    if (phase == Headless::ScriptPointer::MOVE) router.QueueMove(0, window);
    if (phase == Headless::ScriptPointer::RELEASE) router.QueueRelease(0, window);
}

// Returns reference units, so the result can be handed straight to Pointer. Unlike the snapshot's
// position it isn't rounded.
std::optional<Headless::ReferencePoint> SdlScriptTarget::ActiveObjectCentre(const std::string& path) {
    Scene& scene = _engine.scene();
    const GameObject* o = scene.FindActive(path);
    if (!o) return std::nullopt;
    const Vector2 at = scene.viewport().WorldToReference(RectCentreWorld(*o));
    return Headless::ReferencePoint{at.x, at.y};
}

void SdlScriptTarget::GameKey(const std::string& name) {
    _engine.scene().input().QueueGameKey(name);
}

void SdlScriptTarget::BackKey() {
    _engine.scene().input().QueueBackKey();
}

void SdlScriptTarget::Type(const std::string& utf8) {
    _engine.scene().input().QueueText(utf8);
}

bool SdlScriptTarget::Screenshot(const std::string& file, std::string& error) {
    return _engine.Screenshot(file, error);
}

nlohmann::ordered_json SdlScriptTarget::Snapshot() {
    Scene& scene = _engine.scene();
    nlohmann::ordered_json dump;
    dump["frame"] = scene.clock().frameCount();
    dump["time"] = std::round(scene.clock().time() * 1000) / 1000;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    nlohmann::ordered_json windows = nlohmann::ordered_json::array();
    Walk walk{scene.viewport(), _engine.text(), objects, windows};
    for (std::size_t i = 0; i < scene.rootCount(); ++i) Collect(scene.GetRoot(i), walk, std::nullopt);
    // Moved in only after the walk, which fills both arrays through references. Keys keep their
    // insertion order, so windows and focus come before the long object list.
    dump["windows"] = std::move(windows);
    const GameObject* focused = scene.input().keyboardFocus().Shown();
    // With nothing focused the key is still written, as null.
    dump["focus"] = focused ? nlohmann::ordered_json(focused->Path()) : nlohmann::ordered_json();
    dump["objects"] = std::move(objects);
    // Sections run last, so one named like a key above replaces that value.
    for (const auto& [name, fill] : _sections) dump[name] = fill();
    return dump;
}

bool SdlScriptTarget::Dump(const std::string& file, std::string& error) {
    // Runs before the snapshot is taken, so whatever it changes shows in the dump.
    if (_beforeDump) _beforeDump();
    const Status written = AtomicFile::Write(file, Snapshot().dump(2) + "\n");
    if (!written) error = written.ErrorMessage();
    return written.Ok();
}

// The callback is kept and called at every Snapshot, so what it captures must stay valid until the
// last one.
void SdlScriptTarget::AddDumpSection(std::string name, std::function<nlohmann::ordered_json()> fill) {
    _sections.emplace_back(std::move(name), std::move(fill));
}

}  // namespace Platform::Sdl
