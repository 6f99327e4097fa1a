// The play session's part of the headless driver: the commands "drag tray K to X Y",
// "drag tray K to savebox", "drag savebox to X Y", "hint", "tap rotate" and "tap piece K" (other taps
// keep their scene-path meaning), and the dump members "board" (nine rows of nine digits,
// y = 0 first), "tray" (each piece's shape, rotation, player turns, whether the save box holds
// it and whether it can be picked up), "rotateMode", "rotateProps" and "propsWindow". The application
// registers both at start-up.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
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
    /// "over" instead of "to": the piece stays held over the cell, the press not released.
    bool hold = false;
};

/// A parsed setup: the board rows and the tray's (shape, degrees) pieces.
struct SetUpOrder {
    std::array<std::array<int, 9>, 9> board{};
    std::vector<std::pair<int, int>> pieces;
};

class PlayScript final {
public:
    /// Parses the words after "drag"; an error message when they make no drag.
    static std::variant<DragOrder, std::string> ParseDrag(const std::string& words);
    /// Parses the words after "tap piece"; the slot 0..2, or an error message.
    static std::variant<int, std::string> ParseTapPiece(const std::string& words);
    /// Parses the words after "setup": nine rows of nine digits 0 or 1 (y = 0 first) with no
    /// full line, then up to three pieces SHAPE:DEGREES (SHAPE_3_1:90) for places 0, 1, 2.
    static std::variant<SetUpOrder, std::string> ParseSetUp(const std::string& words);
    /// Adds "setup", which puts a parsed position in place while a round runs and `allowed`
    /// answers true (the debug environment); otherwise it stops the run.
    static void RegisterSetUp(Platform::Headless::ScriptCommands& commands, std::function<bool()> allowed);
    /// Adds "drag". Target and scene must outlive the command set.
    static void Register(Platform::Headless::ScriptCommands& commands,
                         Platform::Headless::ScriptTarget& target, Platform::Scene& scene);
    static nlohmann::ordered_json BoardDump();
    static nlohmann::ordered_json TrayDump();
    /// Each board cell as shown, nine rows of nine, y = 0 first: {"state", "color"} with state
    /// "empty", "filled", "landing" (where the held piece would land), "line" (a cell the drop
    /// would clear) or "greyed", and the cell's tint as "#RRGGBBAA" (null when empty).
    static nlohmann::ordered_json CellsDump();
    /// The material levels the combo and the streak effect last showed (-1 for none) and the
    /// template of the last line effect (null before any).
    static nlohmann::ordered_json EffectsDump();
    /// Whether the round has ended and whether its revival is still to come; once the round
    /// asked for a hint also "hints" (shown so far) and "hint" (HintDump).
    static nlohmann::ordered_json RoundDump();
    /// The hint shown now, null when none: the piece's slot (as "drag tray K" counts, or
    /// "savebox") and place, its shape, the rotation it goes at and the turns that takes from
    /// how it lies, where it goes ("board", or "savebox" for the last piece kept to bring the
    /// next deal), its anchor and the cells it covers ([x, y] each; none and null for the box).
    static nlohmann::ordered_json HintDump();
    /// The props window while it is shown: its state, countdown text, remaining-count picture
    /// (null while the default label shows), whether the button takes presses and the glow.
    static nlohmann::ordered_json PropsWindowDump();
    /// Name and filler of each dump member, for the driver's AddDumpSection.
    static std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> DumpSections();
};
