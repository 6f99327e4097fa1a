// Text measurement by the font the renderer draws with, so that layout in the core (a label and
// its value side by side, a caret) matches what is on the screen. Measures at the font size in
// local units as pixels: widths scale with the size, so the unit carries over.
#pragma once

#include "engine/TextMetrics.h"
#include "platform/sdl/TextCache.h"

namespace Platform::Sdl {

class TtfTextMetrics final : public TextMetrics {
public:
    explicit TtfTextMetrics(TextCache& text) : _text(text) {}
    float Width(std::string_view utf8, float fontSize, bool bold) const override;

private:
    TextCache& _text;
};

}  // namespace Platform::Sdl
