// The default archive holds none of the three: an option is written only once the player changes it, and
// reads never log a missing member, since a missing motion choice is how the machine's preference
// shows through.
#include "progress/AccessSettings.h"

#include "progress/ArchiveValue.h"

namespace Main {

namespace {

bool Option(const char* key, bool absent) {
    return ArchiveValue::Has({"setting", key}) ? ArchiveValue::GetBool({"setting", key}) : absent;
}

bool Same(const Platform::AccessOptions& a, const Platform::AccessOptions& b) {
    return a.reduceMotion == b.reduceMotion && a.colourBlind == b.colourBlind && a.largeTray == b.largeTray;
}

}  // namespace

Platform::AccessOptions AccessSettings::Read() {
    Platform::AccessOptions options;
    options.reduceMotion = Option(REDUCE_MOTION, Platform::Accessibility::SystemReducesMotion());
    options.colourBlind = Option(COLOUR_BLIND, false);
    options.largeTray = Option(LARGE_TRAY, false);
    return options;
}

void AccessSettings::Write(const Platform::AccessOptions& options) {
    // Only a choice is written: an option left as it reads stays absent, so a motion choice never
    // made keeps following the machine.
    const Platform::AccessOptions now = Read();
    if (options.reduceMotion != now.reduceMotion)
        ArchiveValue::SetBool({"setting", REDUCE_MOTION}, options.reduceMotion);
    if (options.colourBlind != now.colourBlind)
        ArchiveValue::SetBool({"setting", COLOUR_BLIND}, options.colourBlind);
    if (options.largeTray != now.largeTray) ArchiveValue::SetBool({"setting", LARGE_TRAY}, options.largeTray);
}

bool AccessSettings::Apply() {
    const Platform::AccessOptions options = Read();
    const bool changed = !Same(options, Platform::Accessibility::Current());
    Platform::Accessibility::Set(options);
    return changed;
}

}  // namespace Main
