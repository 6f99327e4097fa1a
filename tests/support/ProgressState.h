// The progress layer's share of the process-wide state, back to what a freshly started process
// holds: no archive and no store, the overseas region clock and table. For suites that link no
// online code; the others call ResetProcessState, which runs this first.
#pragma once

#include "platform/Accessibility.h"
#include "platform/localization/Localization.h"
#include "progress/ArchiveManager.h"
#include "progress/DayKey.h"
#include "progress/Helper.h"

namespace Testing {

inline void ResetProgressState() {
    Main::ArchiveManager::Reset();
    Platform::Accessibility::Reset();
    Main::DayKey::Reset();
    Main::Helper::SetRegionOffsetHours(-8);
    Main::Localization::Reset();
    Main::Localization::SetOversea(true);
}

}  // namespace Testing
