// The play session's part of the headless driver: the commands "drag tray K to X Y",
// "drag tray K to savebox", "drag savebox to X Y", "tap rotate" and "tap piece K" (other taps
// keep their scene-path meaning), and the dump members "board" (nine rows of nine digits,
// y = 0 first), "tray" (each piece's shape, rotation, player turns, whether the save box holds
// it and whether it can be picked up), "rotateMode", "rotateProps" and "propsWindow". The application
// registers both at start-up.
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
    /// Parses the words after "tap piece"; the slot 0..2, or an error message.
    static std::variant<int, std::string> ParseTapPiece(const std::string& words);
    /// Adds "drag". Target and scene must outlive the command set.
    static void Register(Platform::Headless::ScriptCommands& commands,
                         Platform::Headless::ScriptTarget& target, Platform::Scene& scene);
    static nlohmann::ordered_json BoardDump();
    static nlohmann::ordered_json TrayDump();
    /// Whether the round has ended and whether its revival is still to come.
    static nlohmann::ordered_json RoundDump();
    /// The props window while it is shown: its state, countdown text, remaining-count picture
    /// (null while the default label shows), whether the button takes presses and the glow.
    static nlohmann::ordered_json PropsWindowDump();
    /// Name and filler of each dump member, for the driver's AddDumpSection.
    static std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> DumpSections();
};
