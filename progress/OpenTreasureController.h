// Opens the treasure window when the level bar passes the half-way point of a higher level. The
// window is made from its template on first use and then reused.
#pragma once

namespace Modules::OpenTreasure::Scripts {

class OpenTreasureController final {
public:
    /// level: the level whose half-way point was passed (its next level).
    static void OnShow(int level);
};

}  // namespace Modules::OpenTreasure::Scripts
