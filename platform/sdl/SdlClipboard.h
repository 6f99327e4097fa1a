// The desktop's clipboard through SDL (X11, Wayland, Windows, macOS alike). Needs SDL's video
// subsystem, which the engine starts.
#pragma once

#include "platform/Clipboard.h"

namespace Platform::Sdl {

class SdlClipboard final : public Clipboard {
public:
    bool SetText(const std::string& utf8) override;
};

}  // namespace Platform::Sdl
