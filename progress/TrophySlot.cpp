// The level is stored before the picture is asked, so it is right even when no trophy is attached.
#include "progress/TrophySlot.h"

#include "progress/Trophy.h"

namespace Main {

void TrophySlot::Set(int newLevel, bool anima, bool setNativeSize) {
    level = newLevel;
    if (trophy) trophy->SetTrophy(newLevel, anima, setNativeSize);
}

}  // namespace Main
