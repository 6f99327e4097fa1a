// The headless driver's view of the running engine: script points in reference units become
// window-pixel input for the scene, paths resolve to active objects, screenshots come from the
// off-screen display and dumps describe the scene as JSON. The game adds its own sections to
// the dump (board, tray, scores, archive) through AddDumpSection.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/ScriptTarget.h"
#include "platform/sdl/SdlEngine.h"

namespace Platform::Sdl {

class SdlScriptTarget final : public Headless::ScriptTarget {
public:
    explicit SdlScriptTarget(SdlEngine& engine) : _engine(engine) {}

    void Pointer(Headless::ScriptPointer phase, Headless::ReferencePoint at) override;
    std::optional<Headless::ReferencePoint> ActiveObjectCentre(const std::string& path) override;
    void BackKey() override;
    void GameKey(const std::string& name) override;
    void Type(const std::string& utf8) override;
    bool Screenshot(const std::string& file, std::string& error) override;
    bool Dump(const std::string& file, std::string& error) override;

    /// Adds a member to every dump, filled when the dump is written.
    void AddDumpSection(std::string name, std::function<nlohmann::ordered_json()> fill);
    /// Runs before each dump is taken (the game waits there for its saves to reach storage).
    void BeforeDump(std::function<void()> wait) { _beforeDump = std::move(wait); }
    /// The snapshot a dump writes: frame, game time, active windows, active named objects.
    nlohmann::ordered_json Snapshot();

private:
    SdlEngine& _engine;
    std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> _sections;
    std::function<void()> _beforeDump;
};

}  // namespace Platform::Sdl
