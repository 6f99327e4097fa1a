// What the headless driver's built-in commands act on: the running game, seen through reference
// units (1080 x 1920, origin top-left, y down) and scene paths. The SDL build implements it over
// the scene and the off-screen display; tests use a recording fake.
#pragma once

#include <optional>
#include <string>

namespace Platform::Headless {

enum class ScriptPointer { PRESS, MOVE, RELEASE };

struct ReferencePoint {
    float x = 0, y = 0;
};

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    /// Queues a pointer event at a point in reference units for the next frame.
    virtual void Pointer(ScriptPointer phase, ReferencePoint at) = 0;
    /// The centre of the object at a scene path, in reference units; nothing when no object at
    /// that path is active.
    virtual std::optional<ReferencePoint> ActiveObjectCentre(const std::string& path) = 0;
    virtual void BackKey() = 0;
    /// A key the game plays with, by its name ("enter", "left", "1", ...).
    virtual void GameKey(const std::string& name) { (void)name; }
    /// Text as typed on a keyboard (UTF-8), delivered to the focused input field.
    virtual void Type(const std::string& utf8) = 0;
    /// Draws the current frame and writes it as PNG; false with a message on failure.
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
    /// Writes the scene snapshot as JSON; false with a message on failure.
    virtual bool Dump(const std::string& file, std::string& error) = 0;
};

}  // namespace Platform::Headless
