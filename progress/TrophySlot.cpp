#include "progress/TrophySlot.h"

namespace Main {

void TrophySlot::Set(int newLevel, bool anima, bool setNativeSize) {
    level = newLevel;
    (void)anima;
    (void)setNativeSize;
}

}  // namespace Main
