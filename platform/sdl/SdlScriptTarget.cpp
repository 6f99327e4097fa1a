// Script points are in reference units and go through the viewport into window pixels, so a script reads the
// same at any window size; a path only resolves to an object that is active.
#include "platform/sdl/SdlScriptTarget.h"

#include "platform/AtomicFile.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/InputRouter.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"

namespace Platform::Sdl {

namespace {

Vector2 RectCentreWorld(const GameObject& o) {
    const Vector2 local = o.RectMin() + o.size() * 0.5f;
    const Vector3 world = o.TransformPoint({local.x, local.y, 0.0f});
    return {world.x, world.y};
}

void Collect(const GameObject& o, const Viewport& view, nlohmann::ordered_json& objects,
             nlohmann::ordered_json& windows) {
    if (!o.activeInHierarchy()) return;
    nlohmann::ordered_json entry;
    entry["path"] = o.Path();
    const Vector2 at = view.WorldToReference(RectCentreWorld(o));
    entry["position"] = {std::round(at.x * 10.0) / 10.0, std::round(at.y * 10.0) / 10.0};
    if (const Text* text = o.GetComponent<Text>(); text && text->isActiveAndEnabled())
        entry["text"] = text->text();
    if (const Toggle* toggle = o.GetComponent<Toggle>()) entry["isOn"] = toggle->isOn();
    if (o.GetComponent<Canvas>()) windows.push_back(o.name());
    objects.push_back(std::move(entry));
    for (std::size_t i = 0; i < o.childCount(); ++i) Collect(o.GetChild(i), view, objects, windows);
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

std::optional<Headless::ReferencePoint> SdlScriptTarget::ActiveObjectCentre(const std::string& path) {
    Scene& scene = _engine.scene();
    const GameObject* o = scene.FindActive(path);
    if (!o) return std::nullopt;
    const Vector2 at = scene.viewport().WorldToReference(RectCentreWorld(*o));
    return Headless::ReferencePoint{at.x, at.y};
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
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        Collect(scene.GetRoot(i), scene.viewport(), objects, windows);
    dump["windows"] = std::move(windows);
    dump["objects"] = std::move(objects);
    for (const auto& [name, fill] : _sections) dump[name] = fill();
    return dump;
}

bool SdlScriptTarget::Dump(const std::string& file, std::string& error) {
    const Status written = AtomicFile::Write(file, Snapshot().dump(2) + "\n");
    if (!written) error = written.ErrorMessage();
    return written.Ok();
}

void SdlScriptTarget::AddDumpSection(std::string name, std::function<nlohmann::ordered_json()> fill) {
    _sections.emplace_back(std::move(name), std::move(fill));
}

}  // namespace Platform::Sdl
