// The one place the round's displays set a trophy: the level bar's two, the rank notices' and the
// level-up window's. Each remembers the level it last showed, so the headless dump and tests read
// it back even where no trophy picture is attached.
#pragma once

namespace Modules::Achievement::Scripts {
class Trophy;
}

namespace Main {

struct TrophySlot {
    Modules::Achievement::Scripts::Trophy* trophy = nullptr;
    int level = 0;

    /// Shows level (0..50) on the trophy, if any; anima pops its stars in one after the other.
    void Set(int newLevel, bool anima, bool setNativeSize);
};

}  // namespace Main
