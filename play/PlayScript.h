// The play session's part of the headless driver: the commands "drag tray K to X Y",
// "drag tray K to savebox" and "drag savebox to X Y", and the dump members "board" (nine rows of
// nine digits, y = 0 first) and "tray" (each piece's shape, rotation, whether the save box
// holds it and whether it can be picked up). The application registers both at start-up.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/headless/HeadlessScript.h"
#include "platform/headless/ScriptTarget.h"

namespace Platform {
class Scene;
}

/// A parsed drag: from tray slot order `tray` (or the save box when tray < 0) to board cell
/// (x, y), or into the save box.
struct DragOrder {
    int tray = -1;
    bool toSaveBox = false;
    int x = 0, y = 0;
};

class PlayScript final {
public:
    /// Parses the words after "drag"; an error message when they make no drag.
    static std::variant<DragOrder, std::string> ParseDrag(const std::string& words);
    /// Adds "drag". Target and scene must outlive the command set.
    static void Register(Platform::Headless::ScriptCommands& commands, Platform::Headless::ScriptTarget& target,
                         Platform::Scene& scene);
    static nlohmann::ordered_json BoardDump();
    static nlohmann::ordered_json TrayDump();
    /// Whether the round has ended and whether its revival is still to come.
    static nlohmann::ordered_json RoundDump();
    /// Name and filler of each dump member, for the driver's AddDumpSection.
    static std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> DumpSections();
};
